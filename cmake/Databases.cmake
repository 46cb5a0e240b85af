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

# The databases a folder without any gets at its first start (the project database with the demo fields,
# an empty working and company-inventory database), laid out as installed: share/zef/databases beside the
# program. Made anew whenever the schema, the demo data or the code that writes them change.
set(ZEF_PREPARED_DATABASES ${CMAKE_BINARY_DIR}/share/zef/databases)
add_custom_command(
  OUTPUT ${ZEF_PREPARED_DATABASES}/dbZEF.sqlite ${ZEF_PREPARED_DATABASES}/dbtZEF.sqlite
         ${ZEF_PREPARED_DATABASES}/dbBI.sqlite
  COMMAND makePreparedDatabases ${ZEF_PREPARED_DATABASES} ${CMAKE_SOURCE_DIR}/tools/demo
  DEPENDS makePreparedDatabases ${ZEF_SCHEMA} ${ZEF_DEMO_DATA}
  COMMENT "Prepared databases of a first start"
  VERBATIM)
add_custom_target(zef_prepared_databases ALL
  DEPENDS ${ZEF_PREPARED_DATABASES}/dbZEF.sqlite ${ZEF_PREPARED_DATABASES}/dbtZEF.sqlite
          ${ZEF_PREPARED_DATABASES}/dbBI.sqlite)
add_dependencies(zef zef_prepared_databases)
