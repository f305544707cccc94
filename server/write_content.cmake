# Writes the build's remote data: empty type lists, no update notices.
foreach(platform iOS Android)
  foreach(group A B)
    file(WRITE "${GET_DIR}/${platform}/${APP_VERSION}/${group}/dataTypes.json" "{\"dataTypes\":[]}\n")
    file(REMOVE "${GET_DIR}/updates${platform}${APP_VERSION}${group}.txt")
  endforeach()
endforeach()
