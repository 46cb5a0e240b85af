# The databases of the program folder (the folder of the executable): the build writes dbZEF.sqlite,
# dbtZEF.sqlite and dbBI.sqlite there when they are missing. A project database written new gets the
# demo fields (tools/demo). Existing files may hold the user's data and are never replaced. The tools
# that write them are built first.
file(GLOB ZEF_DEMO_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/demo/*.csv)
add_custom_target(zef_databases ALL
  COMMAND makeDemoProject $<TARGET_FILE_DIR:zef> ${CMAKE_SOURCE_DIR}/tools/demo
  COMMAND makeDatabases $<TARGET_FILE_DIR:zef>
  DEPENDS makeDemoProject makeDatabases ${ZEF_SCHEMA} ${ZEF_DEMO_DATA}
  COMMENT "Databases in the program folder"
  VERBATIM)
add_dependencies(zef zef_databases)
