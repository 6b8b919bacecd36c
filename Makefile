# Two commands do all the set-up on a fresh Debian 12 machine:
#   make run    install what the build needs, build, start Fendrel
#   make test   the same, then run the whole suite
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test asan tsan clean

all: build

deps:
	bash tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/app/Fendrel

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build folder of its own (CI runs it after `make test`). Any finding, a leak
# included, ends the test process with an error, so the test fails. Memory
# kept on purpose until the process ends is listed in tools/lsan.supp. The
# benchmarks are left out: a sanitizer build says nothing about speed.
ASAN_DIR ?= build-asan
ASAN_OPTIONS ?= strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
LSAN_OPTIONS ?= suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0
asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_ASAN=ON -DQOR_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS="$(ASAN_OPTIONS)" UBSAN_OPTIONS="$(UBSAN_OPTIONS)" LSAN_OPTIONS="$(LSAN_OPTIONS)" \
	  ctest --output-on-failure -j $(JOBS)

# The code with threads of its own under ThreadSanitizer: the shell
# extension's whole suite (menu commands on two threads at once, headless and
# as Qt dialogs, and the host program, whose children are instrumented too),
# the categories' suite (the System counts' thread, rescans that overtake a
# count) and the real program ended by a signal during a run and while it
# counts. Not part of CI (a second full build); run it after changes to
# those threads. tests/shellext/tsan.supp and tests/categories/tsan.supp list
# what is suppressed, each with its reason.
TSAN_DIR ?= build-tsan
TSAN_FLAGS = -fsanitize=thread -fno-omit-frame-pointer
TSAN_RUN = TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/$(1)/tsan.supp"
tsan: deps
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
	  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" $(CMAKE_FLAGS)
	cmake --build $(TSAN_DIR) -j $(JOBS) --target test_shellext test_shellext_gui test_categories test_app
	$(call TSAN_RUN,shellext) ./$(TSAN_DIR)/tests/shellext/test_shellext
	$(call TSAN_RUN,shellext) ./$(TSAN_DIR)/tests/shellext/test_shellext_gui
	$(call TSAN_RUN,categories) ./$(TSAN_DIR)/tests/test_categories
	$(call TSAN_RUN,categories) ./$(TSAN_DIR)/tests/test_app --gtest_filter='*QuitWhileCounting.*:*QuitDuringRun.*:*QuitDuringAWipe.*'

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR)
