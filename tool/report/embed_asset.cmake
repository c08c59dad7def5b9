# Writes OUTPUT, a C++ source that defines the bytes of INPUT as the text
# constant corvalt::tool::report::k<NAME> (NUL-terminated) with its size,
# so that the tool carries the report page's scripts and styles itself.
#   cmake -DNAME=UplotScript -DINPUT=uPlot.iife.min.js -DOUTPUT=out.cc -P ...
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n\n"
  "namespace corvalt {\nnamespace tool {\nnamespace report {\n\n"
  "extern const char k${NAME}[] = {\n${bytes}'\\0'};\n"
  "extern const std::size_t k${NAME}Size = ${size};\n\n"
  "}  // namespace report\n}  // namespace tool\n}  // namespace corvalt\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
