#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qortest {

// Acts once on the next modal dialog of class T. Made before the code under
// test calls exec(), it watches for such a dialog to become the active modal
// widget; it stops watching when it goes out of scope, so an answer that was
// not needed never reaches a later dialog.
class ModalAnswer
{
public:
    template <typename T>
    static std::unique_ptr<ModalAnswer> to(std::function<void(T*)> answer)
    {
        auto self = std::unique_ptr<ModalAnswer>(new ModalAnswer());
        ModalAnswer* raw = self.get();
        QObject::connect(&raw->m_timer, &QTimer::timeout, [raw, answer = std::move(answer)] {
            if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
                raw->m_timer.stop();
                raw->m_answered = true;
                answer(modal);
            }
        });
        raw->m_timer.start(10);
        return self;
    }

    bool answered() const { return m_answered; }

private:
    ModalAnswer() = default;

    QTimer m_timer;
    bool m_answered = false;
};

}  // namespace qortest
