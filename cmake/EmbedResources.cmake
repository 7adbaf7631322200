# Writes a C++ source that registers each NAME=FILE pair as a program resource. The pairs come
# in PAIRS or, when LIST names a list file, from the PAIRS that file sets (a long list on a
# command line would be split at its semicolons by the shell).
#
# Without FUNCTION the pairs are registered by a static initialiser, for sources compiled into
# an executable. With FUNCTION they are registered by the function ov::<FUNCTION>() (once,
# however often it is called): a static library needs a named function, since the linker
# drops objects nothing references.
if(DEFINED LIST)
  include(${LIST})
endif()
if(DEFINED FUNCTION)
  set(indent "    ")
else()
  set(indent "  ")
endif()
set(body "#include \"platform/core/Resources.h\"\n\nnamespace {\n")
set(regs "")
set(idx 0)
foreach(pair IN LISTS PAIRS)
  string(FIND "${pair}" "=" eq)
  string(SUBSTRING "${pair}" 0 ${eq} name)
  math(EXPR start "${eq} + 1")
  string(SUBSTRING "${pair}" ${start} -1 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char kRes${idx}[] = {${bytes} 0};\n")
  string(APPEND regs "${indent}ov::RegisterResource(\"${name}\", kRes${idx}, ${size});\n")
  math(EXPR idx "${idx} + 1")
endforeach()
if(DEFINED FUNCTION)
  string(APPEND body "}  // namespace\n\nnamespace ov {\n\nvoid ${FUNCTION}() {\n  static const bool Done = [] {\n${regs}    return true;\n  }();\n  (void)Done;\n}\n\n}  // namespace ov\n")
else()
  string(APPEND body "}\n\n// Called from a static initialiser in the executable's own object file, so it always links.\n[[maybe_unused]] static const bool kRegistered = [] {\n${regs}  return true;\n}();\n")
endif()
file(WRITE "${OUT}" "${body}")
