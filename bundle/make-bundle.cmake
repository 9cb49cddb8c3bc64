# SPDX-License-Identifier: MIT
# Installs the disc-bundle component into a scratch prefix and moves its tree to OUT, so OUT is
# never half made. Run with -DBUILD= -DSTAGE= -DTREE= -DOUT= -DCONFIG=.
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
