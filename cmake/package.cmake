# Release package and documentation checks.
#
#   cmake --build --preset win64 --target package
#
# gives build/win64/zelk-<version>-win.zip: both programs, the sample
# definition file and edit hook beside them (where the programs look for
# them), the README and the user's guide. The 32-bit program comes from the
# win32 preset's tree, which the package step configures and builds itself.

find_program(ZELK_PACKAGE_PYTHON3 python3)

# The guide's examples are the guide cases of the end-to-end table; the
# check needs no program, so one build tree (the host's) runs it.
if(NOT WIN32 AND ZELK_PACKAGE_PYTHON3)
  add_test(NAME docs.guide_examples
           COMMAND "${ZELK_PACKAGE_PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/docs/check_guide.py")
  set_tests_properties(docs.guide_examples PROPERTIES LABELS docs)
  # The guide's "Exit statuses and messages" against the message table, and
  # proof that the check fails when either loses a message.
  add_test(NAME docs.guide_messages
           COMMAND "${ZELK_PACKAGE_PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/docs/check_messages.py")
  add_test(NAME docs.guide_messages_self_test
           COMMAND "${ZELK_PACKAGE_PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/docs/check_messages.py"
                   --self-test)
  set_tests_properties(docs.guide_messages docs.guide_messages_self_test PROPERTIES LABELS docs)
  # The include-order check itself runs in test.sh over src/; this proves
  # it can fail.
  add_test(NAME docs.room_check
           COMMAND "${ZELK_PACKAGE_PYTHON3}" "${PROJECT_SOURCE_DIR}/tools/check_rooms_test.py")
  set_tests_properties(docs.room_check PROPERTIES LABELS docs)
endif()

# Only the 64-bit cross-build tree makes the package: it holds both
# programs, and gets the 32-bit one from the win32 preset.
if(NOT WIN32 OR NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_SIZEOF_VOID_P EQUAL 8
   OR NOT TARGET zelk)
  return()
endif()

# The version the program's banner prints, set at the top of CMakeLists.txt.
set(zelk_package_version "${ZELK_VERSION}")

set(zelk_win32_tree "${PROJECT_SOURCE_DIR}/build/win32")

install(TARGETS zelk RUNTIME DESTINATION .)

# Install rules run in order, so the 32-bit program is built before it is
# copied. The command is fixed now, while CMake knows its own path.
install(CODE "
  if(NOT EXISTS \"${zelk_win32_tree}/CMakeCache.txt\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\" --preset win32
                    WORKING_DIRECTORY \"${PROJECT_SOURCE_DIR}\"
                    RESULT_VARIABLE zelk_status)
    if(NOT zelk_status EQUAL 0)
      message(FATAL_ERROR \"configuring the win32 preset failed\")
    endif()
  endif()
  execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${zelk_win32_tree}\" --target zelk -j 2
                  RESULT_VARIABLE zelk_status)
  if(NOT zelk_status EQUAL 0)
    message(FATAL_ERROR \"building zelk32.exe failed\")
  endif()
")
install(PROGRAMS "${zelk_win32_tree}/zelk32.exe" DESTINATION .)

# zelk.ini and zelkEdit.bat are read from the program's folder. A sample
# that is missing from the tree leaves the package without it, and the
# package check below says so.
install(FILES "${PROJECT_SOURCE_DIR}/examples/zelk.ini" DESTINATION . OPTIONAL)
install(PROGRAMS "${PROJECT_SOURCE_DIR}/examples/zelkEdit.bat" DESTINATION .)
install(FILES "${PROJECT_SOURCE_DIR}/examples/FileList.lst" DESTINATION examples OPTIONAL)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION .)
install(FILES "${PROJECT_SOURCE_DIR}/docs/guide.md" DESTINATION docs)
install(FILES "${PROJECT_SOURCE_DIR}/docs/input-box.png" DESTINATION docs OPTIONAL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zelk)
set(CPACK_PACKAGE_VERSION "${zelk_package_version}")
set(CPACK_PACKAGE_FILE_NAME "zelk-${zelk_package_version}-win")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ZELK_DESCRIPTION}")
# One folder inside the zip, named like the zip, so that unzipping never
# scatters files into the folder it is unzipped in.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES OFF)
include(CPack)

if(ZELK_PACKAGE_PYTHON3)
  # Makes its own zip with CPack in a scratch folder, so that the test sees
  # what the package target would ship without touching the real package.
  add_test(NAME package.contents
           COMMAND "${ZELK_PACKAGE_PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/package/check_package.py"
                   --build "${PROJECT_BINARY_DIR}" --version "${zelk_package_version}")
  set_tests_properties(package.contents PROPERTIES LABELS package TIMEOUT 600 RUN_SERIAL ON)
endif()
