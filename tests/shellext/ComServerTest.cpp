// QorSh64 as a COM server: what a loader sees of it.

#include "ShellExtTestSupport.h"

#include "support/TestEnvironment.h"

#include "platform/com/IDispatch.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace shellexttest;

namespace {

const platform::Guid kIQorShellExt =
    platform::Guid::fromString(QStringLiteral("{6DF3C938-918A-4198-AEAF-538A025457A0}"));

// The environment is declared before the library, so each test loads the library inside its own
// scoped environment and unloads it before that environment is torn down.
class ComServer : public ::testing::Test
{
protected:
    qortest::ScopedTestEnvironment env;
    ShellExtLibrary library;
};

}  // namespace

TEST(ShellExtExports, DefinedDynamicSymbolsAreExactlyTheFourExports)
{
    QString output;
    // With -D and --defined-only, nm lists only the symbols the library itself exports. The last
    // blank-separated field of each line is the symbol's name.
    ASSERT_EQ(runProgram({"nm", "-D", "--defined-only", QOR_SHELLEXT_LIBRARY}, false, &output), 0)
        << output.toStdString();
    QSet<QString> names;
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts))
        names << line.section(' ', -1);
    // Comparing as a set means any extra exported symbol fails, not only a missing one.
    EXPECT_EQ(names,
              (QSet<QString>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"}));
}

TEST_F(ComServer, ForeignClassIsNotAvailable)
{
    ASSERT_TRUE(library.loaded());
    // A non-null starting value shows that the call clears the out pointer when it refuses the
    // class.
    void* object = reinterpret_cast<void*>(0x1);
    const platform::Guid foreign = platform::Guid::fromString(QStringLiteral("{645FF040-5081-101B-9F08-00AA002F954E}"));
    EXPECT_EQ(library.getClassObject(foreign, com::IID_IClassFactory, &object), com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    // A refused request leaves no factory alive, so unloading is still allowed.
    EXPECT_EQ(library.canUnloadNow(), com::S_OK);
}

TEST_F(ComServer, EveryInterfaceGivesTheSameIdentity)
{
    ASSERT_TRUE(library.loaded());
    com::IUnknown* unknown = library.create<com::IUnknown>(com::IID_IUnknown);
    ASSERT_NE(unknown, nullptr);
    const QList<platform::Guid> interfaces = {com::IID_IUnknown, com::IID_IDispatch, kIQorShellExt,
                                              com::IID_IShellExtInit, com::IID_IContextMenu};
    for (const platform::Guid& iid : interfaces) {
        SCOPED_TRACE(iid.toString().toStdString());
        com::IUnknown* asked = nullptr;
        // Every listed interface must be reachable from the first pointer.
        ASSERT_EQ(unknown->QueryInterface(iid, reinterpret_cast<void**>(&asked)), com::S_OK);
        com::IUnknown* identity = nullptr;
        // Asking any of them for IID_IUnknown must give back the very pointer create returned.
        ASSERT_EQ(asked->QueryInterface(com::IID_IUnknown, reinterpret_cast<void**>(&identity)), com::S_OK);
        EXPECT_EQ(identity, unknown);
        // Each successful QueryInterface adds a reference, so both are released in every pass. The
        // count then returns to one before the next interface.
        identity->Release();
        asked->Release();
    }
    void* none = reinterpret_cast<void*>(0x1);
    // IClassFactory belongs to the factory, not the object, so the object refuses it and nulls the
    // out pointer.
    EXPECT_EQ(unknown->QueryInterface(com::IID_IClassFactory, &none), com::E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // The count reaches zero only if every query in the loop was balanced by a release.
    EXPECT_EQ(unknown->Release(), 0u);
}

TEST_F(ComServer, CanUnloadOnlyWhenNoObjectFactoryOrLockRemains)
{
    ASSERT_TRUE(library.loaded());
    EXPECT_EQ(library.canUnloadNow(), com::S_OK);

    com::IClassFactory* factory = nullptr;
    ASSERT_EQ(library.getClassObject(platform::Guid::fromString(kClassId), com::IID_IClassFactory,
                                     reinterpret_cast<void**>(&factory)),
              com::S_OK);
    // A factory that is still held keeps the library loaded, even with no object.
    EXPECT_EQ(library.canUnloadNow(), com::S_FALSE);
    com::IContextMenu* menu = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, com::IID_IContextMenu, reinterpret_cast<void**>(&menu)), com::S_OK);
    EXPECT_EQ(factory->LockServer(1), com::S_OK);
    factory->Release();
    EXPECT_EQ(library.canUnloadNow(), com::S_FALSE);  // the object and the lock

    menu->Release();
    EXPECT_EQ(library.canUnloadNow(), com::S_FALSE);  // the lock

    ASSERT_EQ(library.getClassObject(platform::Guid::fromString(kClassId), com::IID_IClassFactory,
                                     reinterpret_cast<void**>(&factory)),
              com::S_OK);
    // This call undoes the lock taken on the earlier factory. That shows the lock is counted for
    // the whole server, not per factory object.
    factory->LockServer(0);
    factory->Release();
    EXPECT_EQ(library.canUnloadNow(), com::S_OK);
}

// Aggregation: the outer object owns the identity; the inner unknown counts
// for the extension itself.
class OuterObject : public com::IUnknown
{
public:
    // AddRef and Release only count and never delete, since the object lives on the stack. refs
    // starts at 1 for that owner.
    com::HRESULT QueryInterface(com::REFIID riid, void** object) override
    {
        if (riid == com::IID_IUnknown) {
            *object = this;
            AddRef();
            return com::S_OK;
        }
        // Every other interface comes from the inner unknown, whose interfaces then count and
        // answer through this outer object.
        return inner->QueryInterface(riid, object);
    }
    com::ULONG AddRef() override { return ++refs; }
    com::ULONG Release() override { return --refs; }

    com::IUnknown* inner = nullptr;
    com::ULONG refs = 1;
};

TEST_F(ComServer, AggregatedObjectDelegatesToItsOuter)
{
    ASSERT_TRUE(library.loaded());
    com::IClassFactory* factory = nullptr;
    ASSERT_EQ(library.getClassObject(platform::Guid::fromString(kClassId), com::IID_IClassFactory,
                                     reinterpret_cast<void**>(&factory)),
              com::S_OK);
    OuterObject outer;
    void* refused = reinterpret_cast<void*>(0x1);
    // An aggregated object may only be asked for IID_IUnknown. Any other interface is refused and
    // the out pointer nulled.
    EXPECT_EQ(factory->CreateInstance(&outer, com::IID_IContextMenu, &refused), com::CLASS_E_NOAGGREGATION);
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(factory->CreateInstance(&outer, com::IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), com::S_OK);
    factory->Release();

    com::IContextMenu* menu = nullptr;
    ASSERT_EQ(outer.QueryInterface(com::IID_IContextMenu, reinterpret_cast<void**>(&menu)), com::S_OK);
    // The count is 2: the starting 1 plus the AddRef from the delegated query.
    EXPECT_EQ(outer.refs, 2u);  // counted on the outer object
    com::IUnknown* identity = nullptr;
    ASSERT_EQ(menu->QueryInterface(com::IID_IUnknown, reinterpret_cast<void**>(&identity)), com::S_OK);
    EXPECT_EQ(identity, &outer);
    identity->Release();
    menu->Release();
    EXPECT_EQ(outer.refs, 1u);
    // The inner unknown still holds the object, so the library must stay loaded.
    EXPECT_EQ(library.canUnloadNow(), com::S_FALSE);
    // The inner unknown keeps its own count. Releasing it to zero frees the object, after which
    // unloading is allowed.
    EXPECT_EQ(outer.inner->Release(), 0u);
    EXPECT_EQ(library.canUnloadNow(), com::S_OK);
}

TEST_F(ComServer, DispatchHasNoMembers)
{
    ASSERT_TRUE(library.loaded());
    com::IDispatch* dispatch = library.create<com::IDispatch>(com::IID_IDispatch);
    ASSERT_NE(dispatch, nullptr);
    // The starting value of 7 shows the count is really written, not left alone.
    com::UINT count = 7;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), com::S_OK);
    EXPECT_EQ(count, 0u);
    char16_t name[] = u"Anything";
    com::WCHAR* names[] = {name};
    com::DISPID id = 0;
    // One name is passed with locale 0. The unknown name must come back as DISP_E_UNKNOWNNAME,
    // with its id set to DISPID_UNKNOWN.
    EXPECT_EQ(dispatch->GetIDsOfNames(com::IID_NULL, names, 1, 0, &id), com::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, com::DISPID_UNKNOWN);
    dispatch->Release();
}
