# SPDX-License-Identifier: MIT
# The last step of installing the disc's bundle: names the dynamic loader that the program's
# header asks for in autorun.sh, and lists the program's files with their SHA-256 checksums in
# .discfront/manifest.sha256 (sha256sum's format), from which autorun.sh makes and checks a copy
# where the medium forbids running programs. Run with -DROOT= (the bundle's root) -DREADELF=;
# again after the program alone was replaced.
set(dir "${ROOT}/.discfront")
execute_process(
    COMMAND "${READELF}" --program-headers --wide "${dir}/discfront"
    OUTPUT_VARIABLE headers
    RESULT_VARIABLE failed)
string(REGEX MATCH "Requesting program interpreter: (/[-/._A-Za-z0-9]+)\\]" found "${headers}")
set(loader "${CMAKE_MATCH_1}")
if(failed OR NOT loader)
    message(FATAL_ERROR "cannot read the dynamic loader of ${dir}/discfront")
endif()
file(READ "${ROOT}/autorun.sh" script)
if(script MATCHES "@LOADER@")
    string(REPLACE "@LOADER@" "${loader}" script "${script}")
    file(WRITE "${ROOT}/autorun.sh" "${script}")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
list(REMOVE_ITEM files manifest.sha256)
list(SORT files)
set(manifest "")
foreach(file IN LISTS files)
    if(NOT file MATCHES "^[-/._A-Za-z0-9+]+$")
        message(FATAL_ERROR "${file}: a name the disc's manifest cannot hold")
    endif()
    file(SHA256 "${dir}/${file}" sum)
    string(APPEND manifest "${sum}  ${file}\n")
endforeach()
file(WRITE "${dir}/manifest.sha256" "${manifest}")
