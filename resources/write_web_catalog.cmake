# Runs `PROGRAM web catalog --json` into OUTPUT, replacing it only when the run succeeds.
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(
  COMMAND "${PROGRAM}" web catalog --json
  OUTPUT_FILE "${OUTPUT}.part"
  ERROR_VARIABLE problems
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "widget-data web catalog --json failed (${result}): ${problems}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
