# The empty databases of the program folder (the folder of the executable): the build writes
# dbZEF.sqlite, dbtZEF.sqlite and dbBI.sqlite there when they are missing. Existing files may hold
# the user's data and are never replaced. The tool that writes them is built first.
add_custom_target(zef_databases ALL
  COMMAND makeDatabases $<TARGET_FILE_DIR:zef>
  DEPENDS makeDatabases ${ZEF_SCHEMA}
  COMMENT "Empty databases in the program folder"
  VERBATIM)
add_dependencies(zef zef_databases)
