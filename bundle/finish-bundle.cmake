# SPDX-License-Identifier: MIT
# The last step of installing the disc's bundle: names the dynamic loader that the program's
# header asks for in autorun.sh (with what the disc carries for older systems) and in the
# player's start-player, lists the libraries the program and the player leave to the system in
# .discfront/runtime/system-libraries, and lists the program's files with their SHA-256 checksums in .discfront/manifest.sha256 (sha256sum's
# format), from which autorun.sh makes and checks a copy where the medium forbids running
# programs. Run with -DROOT= (the bundle's root) -DREADELF= -Dmultiarch= (the multiarch name); again
# after the program alone was replaced.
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
    # What autorun.sh weighs the system's own against: the carried C library's version, from its
    # loader, and the newest interface of the carried C++ runtime.
    get_filename_component(loader_name "${loader}" NAME)
    execute_process(COMMAND "${dir}/runtime/c/${loader_name}" --version
        OUTPUT_VARIABLE c_version RESULT_VARIABLE failed)
    if(failed OR NOT c_version MATCHES "release version ([0-9]+\\.[0-9]+)")
        message(FATAL_ERROR "cannot run the carried loader ${dir}/runtime/c/${loader_name}")
    endif()
    set(c_version "${CMAKE_MATCH_1}")
    file(STRINGS "${dir}/runtime/c++/libstdc++.so.6" interfaces REGEX "^GLIBCXX_3\\.4\\.[0-9]+$")
    set(newest 0)
    foreach(interface IN LISTS interfaces)
        string(REGEX REPLACE "^GLIBCXX_3\\.4\\." "" number "${interface}")
        if(number GREATER newest)
            set(newest ${number})
        endif()
    endforeach()
    string(REPLACE "@LOADER@" "${loader}" script "${script}")
    string(REPLACE "@LOADER_NAME@" "${loader_name}" script "${script}")
    string(REPLACE "@C_VERSION@" "${c_version}" script "${script}")
    string(REPLACE "@CXX_INTERFACE@" "GLIBCXX_3.4.${newest}" script "${script}")
    string(REPLACE "@ARCH@" "${multiarch}" script "${script}")
    file(WRITE "${ROOT}/autorun.sh" "${script}")
endif()
if(EXISTS "${dir}/start-player")
    file(READ "${dir}/start-player" script)
    string(REPLACE "@LOADER@" "${loader}" script "${script}")
    file(WRITE "${dir}/start-player" "${script}")
endif()

# The libraries the loader must find on the system to start the program: those the program and
# the carried libraries it maps at start need, which the disc does not carry. autorun.sh looks
# for each before the start, so that a missing one is told, or stood in for from runtime/fallback.
set(system_side "")
set(seen "")
set(queue "${dir}/discfront")
if(EXISTS "${dir}/player")
    list(APPEND queue "${dir}/player")
endif()
while(queue)
    list(POP_FRONT queue file)
    execute_process(COMMAND "${READELF}" -d "${file}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot read the libraries ${file} needs")
    endif()
    string(REGEX MATCHALL "Shared library: \\[[^\n]+\\]" needed "${dynamic}")
    foreach(line IN LISTS needed)
        string(REGEX REPLACE "^Shared library: \\[(.+)\\]$" "\\1" name "${line}")
        list(FIND seen "${name}" known)
        if(NOT known EQUAL -1)
            continue()
        endif()
        list(APPEND seen "${name}")
        if(EXISTS "${dir}/lib/${name}")
            list(APPEND queue "${dir}/lib/${name}")
        elseif(NOT EXISTS "${dir}/runtime/c/${name}" AND NOT EXISTS "${dir}/runtime/c++/${name}")
            list(APPEND system_side "${name}")
        endif()
    endforeach()
endwhile()
list(SORT system_side)
list(JOIN system_side "\n" system_side)
if(EXISTS "${dir}/runtime")
    file(WRITE "${dir}/runtime/system-libraries" "${system_side}\n")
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
