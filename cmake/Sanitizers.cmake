# SPDX-License-Identifier: GPL-3.0-or-later
# Instrumented builds. Each instruments the whole tree, so that memory handed
# between the layers is checked on both sides; Qt and the codec libraries stay
# as Debian built them.

# Both runtimes stop at the first report: a sanitizer finding fails the test
# that provoked it instead of scrolling past in its log.
set(velqua_sanitizer_flags
  -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if((VELQUA_SANITIZE AND VELQUA_FUZZ) OR (VELQUA_TSAN AND (VELQUA_SANITIZE OR VELQUA_FUZZ)))
  message(FATAL_ERROR "VELQUA_SANITIZE, VELQUA_TSAN and VELQUA_FUZZ are separate builds: choose one.")
endif()

if(VELQUA_SANITIZE)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${velqua_sanitizer_flags}>")
  add_link_options(${velqua_sanitizer_flags})
  # The preconditions the code asserts are checked here too, at full speed.
  add_compile_definitions(QT_FORCE_ASSERTS)
endif()

if(VELQUA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need libFuzzer: configure with CMAKE_CXX_COMPILER=clang++.")
  endif()
  if(NOT VELQUA_BUILD_TESTS)
    message(FATAL_ERROR "The fuzz targets live beside the tests: keep VELQUA_BUILD_TESTS on.")
  endif()
  # Coverage feedback everywhere; only the fuzz targets link libFuzzer's main.
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=fuzzer-no-link;${velqua_sanitizer_flags}>")
  add_link_options(${velqua_sanitizer_flags})
  add_compile_definitions(QT_FORCE_ASSERTS)
endif()

# ThreadSanitizer sees the accesses of our own code only: Qt and the codec
# libraries are not instrumented, so what threads share through them is
# guarded in our code (the catalogue's locks), where it can be checked.
# The tools the build runs are instrumented too: they read the same suppressions
# and leave Qt's pool threads out in the same way (tests/sanitizers/QtPoolThreads.cpp,
# itself not instrumented: it is loaded into whatever the tests start).
set(velqua_tool_launcher)
if(VELQUA_TSAN)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=thread;-fno-omit-frame-pointer>")
  add_link_options(-fsanitize=thread)
  add_library(velqua-tsan-qt-pool MODULE ${PROJECT_SOURCE_DIR}/tests/sanitizers/QtPoolThreads.cpp)
  target_compile_options(velqua-tsan-qt-pool PRIVATE -fno-sanitize=thread)
  target_link_options(velqua-tsan-qt-pool PRIVATE -fno-sanitize=thread)
  target_link_libraries(velqua-tsan-qt-pool PRIVATE ${CMAKE_DL_LIBS})
  set_target_properties(velqua-tsan-qt-pool PROPERTIES AUTOMOC OFF)
  set(velqua_tool_launcher ${CMAKE_COMMAND} -E env
    "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/tsan-suppressions.txt"
    "LD_PRELOAD=$<TARGET_FILE:velqua-tsan-qt-pool>")
endif()
