# SPDX-License-Identifier: MIT
# Stages the disc-bundle component in OUT. Run with -DBUILD= -DSTAGE= -DTREE= -DOUT= -DCONFIG=
# -DPROGRAM= -DPROGRAM_IN_TREE= [-DPLAYER= -DPLAYER_IN_TREE=] -DSTRIP= -DREADELF= -DKEY= -DINPUTS=.
# The whole tree (libraries, plugins, licences: 65 MB, and slow to resolve) is remade only when
# what it is made from changes: the libraries the program asks for, the installed system
# packages they come from, and the files in INPUTS (the rules that make it). Otherwise only the
# program, which changes with every relink, is replaced. KEY keeps the last whole tree's sum.
# PLAYER and PLAYER_IN_TREE, when given, name a second program swapped in the same way.
set(sources "")
foreach(program IN ITEMS "${PROGRAM}" "${PLAYER}")
    if(NOT program)
        continue()
    endif()
    execute_process(COMMAND "${READELF}" -d "${program}"
        OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot read the libraries ${program} needs")
    endif()
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
    list(APPEND sources "${needed}")
endforeach()
set(dpkg_status /var/lib/dpkg/status)
if(EXISTS "${dpkg_status}")
    file(TIMESTAMP "${dpkg_status}" installed "%s" UTC)
    list(APPEND sources "installed packages ${installed}")
endif()
foreach(input IN LISTS INPUTS)
    file(MD5 "${input}" sum)
    list(APPEND sources "${input} ${sum}")
endforeach()
string(MD5 key "${sources}")

set(program_out "${OUT}/${PROGRAM_IN_TREE}")
if(EXISTS "${KEY}" AND EXISTS "${program_out}")
    file(READ "${KEY}" last_key)
    if(last_key STREQUAL key)
        # The same programs as `cmake --install --strip` puts there, each swapped in whole.
        set(swaps "${PROGRAM}" "${PROGRAM_IN_TREE}")
        if(PLAYER)
            list(APPEND swaps "${PLAYER}" "${PLAYER_IN_TREE}")
        endif()
        while(swaps)
            list(POP_FRONT swaps built in_tree)
            set(out "${OUT}/${in_tree}")
            file(COPY_FILE "${built}" "${out}.new")
            execute_process(COMMAND "${STRIP}" "${out}.new" RESULT_VARIABLE failed)
            if(failed)
                file(REMOVE "${out}.new")
                message(FATAL_ERROR "${STRIP} ${out}.new failed")
            endif()
            file(RENAME "${out}.new" "${out}")
        endwhile()
        set(ROOT "${OUT}")
        include("${CMAKE_CURRENT_LIST_DIR}/finish-bundle.cmake") # the manifest lists the new one
        return()
    endif()
endif()

# The whole tree: installed into a scratch prefix and moved to OUT, so OUT is never half made.
file(REMOVE "${KEY}")
file(REMOVE_RECURSE "${STAGE}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --component disc-bundle
            --prefix "${STAGE}" --config "${CONFIG}" --strip
    OUTPUT_QUIET
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "installing the disc-bundle component into ${STAGE} failed")
endif()
file(REMOVE_RECURSE "${OUT}")
file(RENAME "${STAGE}/${TREE}" "${OUT}")
file(REMOVE_RECURSE "${STAGE}")
file(WRITE "${KEY}" "${key}")
