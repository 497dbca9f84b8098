# SPDX-License-Identifier: GPL-3.0-or-later
# The instrumented build. It instruments the whole tree, so that memory handed
# between the layers is checked on both sides; Qt and the codec libraries stay
# as Debian built them.

# Both runtimes stop at the first report: a sanitizer finding fails the test
# that provoked it instead of scrolling past in its log.
set(velqua_sanitizer_flags
  -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(VELQUA_SANITIZE)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${velqua_sanitizer_flags}>")
  add_link_options(${velqua_sanitizer_flags})
  # The preconditions the code asserts are checked here too, at full speed.
  add_compile_definitions(QT_FORCE_ASSERTS)
endif()
