# Script mode: writes INPUT as a C++ byte array named SYMBOL in NAMESPACE to OUTPUT.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){32})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "namespace ${NAMESPACE}\n{\n    extern const char ${SYMBOL}[];\n    extern const int ${SYMBOL}Size;\n    const char ${SYMBOL}[] = {\n    ${bytes}'\\0' };\n    const int ${SYMBOL}Size = ${size};\n}\n")
