# Copies every file of SRC into DST when SRC exists; a missing SRC is not an error.
if(EXISTS "${SRC}")
  file(GLOB files "${SRC}/*")
  file(COPY ${files} DESTINATION "${DST}")
endif()
