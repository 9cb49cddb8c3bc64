# SPDX-License-Identifier: MIT
# A disc passes the libraries it carries on to its viewers, so it carries their licences too: the
# Debian copyright file of each package that a file in `lib`, `plugins` or `runtime` of the folder
# `dir` came from (looked up under the multiarch folder `arch`), as licences/PACKAGE.txt, beside
# the program's own licence `own_licence`.
file(GLOB_RECURSE carried LIST_DIRECTORIES false "${dir}/lib/*" "${dir}/plugins/*"
    "${dir}/runtime/*")
set(patterns "")
foreach(file IN LISTS carried)
    get_filename_component(name "${file}" NAME)
    if(arch)
        list(APPEND patterns "*/${arch}/*${name}")
    else()
        list(APPEND patterns "*/${name}")
    endif()
endforeach()
execute_process(COMMAND dpkg-query --search ${patterns}
    OUTPUT_VARIABLE owners ERROR_VARIABLE unknown RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot tell which Debian packages the carried libraries come from: ${unknown}")
endif()
string(REGEX MATCHALL "(^|\n)[^:,\n]+" packages "${owners}")
list(TRANSFORM packages STRIP)
list(REMOVE_DUPLICATES packages)
file(MAKE_DIRECTORY "${dir}/licences")
foreach(package IN LISTS packages)
    set(copyright "/usr/share/doc/${package}/copyright")
    if(NOT EXISTS "${copyright}")
        message(FATAL_ERROR "${package} has no ${copyright}: its licence cannot go on the disc")
    endif()
    file(REAL_PATH "${copyright}" copyright)
    file(COPY_FILE "${copyright}" "${dir}/licences/${package}.txt")
endforeach()
file(COPY_FILE "${own_licence}" "${dir}/licences/discfront.txt")
