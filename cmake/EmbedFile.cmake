# cmake -DINPUT=file -DOUTPUT=file.cpp -DDATA=name -DSIZE=name -DNAMESPACE=ns -P EmbedFile.cmake
# Writes a C++ source holding the bytes of INPUT as the array DATA and their
# count as SIZE (const std::size_t), in namespace NAMESPACE: what the program
# carries inside it is built from the installed file, never checked in.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
    message(FATAL_ERROR "${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes to a line.
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
get_filename_component(from "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
    "// Made at build time from ${from}; not to be edited.\n"
    "#include <cstddef>\n\n"
    "namespace ${NAMESPACE} {\n\n"
    "extern const unsigned char ${DATA}[];\n"
    "extern const std::size_t ${SIZE};\n"
    "alignas(4) const unsigned char ${DATA}[] = {\n${bytes}\n};\n"
    "const std::size_t ${SIZE} = ${size};\n\n"
    "} // namespace ${NAMESPACE}\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
