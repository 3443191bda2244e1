cmake_minimum_required(VERSION 3.25)
# Fails when the service container is read outside the composition root: the app (src/app) and each feature's
# registration folder (src/features/<feature>/registration), which fill the controllers' and screens' dependencies
# from it. Everything else is handed what it needs. A read: including core/AppServices.h or naming
# AppServices::instance().
# Run: cmake -DSRC_DIR=<src> -P CheckServiceContainer.cmake

# Files that still read the container themselves; the list only shrinks.
set(known_readers)

file(GLOB_RECURSE sources RELATIVE ${SRC_DIR} ${SRC_DIR}/*.h ${SRC_DIR}/*.cpp)
set(faults)
foreach(src IN LISTS sources)
  if(src MATCHES "^app/" OR src MATCHES "^features/[a-z]+/registration/" OR src MATCHES "^core/AppServices\\.(h|cpp)$"
     OR src IN_LIST known_readers)
    continue()
  endif()
  file(STRINGS ${SRC_DIR}/${src} reads REGEX "(#[ \t]*include[ \t]*\"core/AppServices\\.h\"|AppServices::instance)")
  if(reads)
    list(APPEND faults "${src}: reads the service container (only src/app and the features' registration may)")
  endif()
endforeach()
foreach(known IN LISTS known_readers)
  set(reads)
  if(EXISTS ${SRC_DIR}/${known})
    file(STRINGS ${SRC_DIR}/${known} reads REGEX "(#[ \t]*include[ \t]*\"core/AppServices\\.h\"|AppServices::instance)")
  endif()
  if(NOT reads)
    list(APPEND faults "${known}: listed as a known reader but reads the container no more; take it off the list")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Service container read outside the composition root:\n  ${text}")
endif()
message(STATUS "Only the composition root reads the service container")
