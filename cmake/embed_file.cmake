# embed_file(TARGET target INPUT file SYMBOL name)
# Defines `std::string_view name()` holding the bytes of INPUT, so the program
# carries the file and needs nothing beside it at run time. The assembler's
# .incbin keeps this fast even for megabyte-sized files.
function(embed_file)
  cmake_parse_arguments(EMBED "" "TARGET;INPUT;SYMBOL" "" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${EMBED_SYMBOL}.cpp)
  file(WRITE ${output}.in
"#include <string_view>\n"
"__asm__(\".section .rodata\\n\"\n"
"        \".balign 16\\n\"\n"
"        \".globl ${EMBED_SYMBOL}_begin\\n.globl ${EMBED_SYMBOL}_end\\n\"\n"
"        \"${EMBED_SYMBOL}_begin:\\n\"\n"
"        \".incbin \\\"${EMBED_INPUT}\\\"\\n\"\n"
"        \"${EMBED_SYMBOL}_end:\\n\"\n"
"        \".byte 0\\n\"\n"
"        \".previous\\n\");\n"
"extern \"C\" const char ${EMBED_SYMBOL}_begin[];\n"
"extern \"C\" const char ${EMBED_SYMBOL}_end[];\n"
"std::string_view ${EMBED_SYMBOL}() {\n"
"  return {${EMBED_SYMBOL}_begin, static_cast<std::size_t>(${EMBED_SYMBOL}_end - ${EMBED_SYMBOL}_begin)};\n"
"}\n")
  configure_file(${output}.in ${output} COPYONLY)
  set_source_files_properties(${output} PROPERTIES OBJECT_DEPENDS ${EMBED_INPUT})
  target_sources(${EMBED_TARGET} PRIVATE ${output})
endfunction()
