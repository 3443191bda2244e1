cmake_minimum_required(VERSION 3.25)
# Fails when the service container is read outside the composition root: the app (src/app) and each feature's
# registration folder (src/features/<feature>/registration), which fill the controllers' and screens' dependencies
# from it. Everything else is handed what it needs. A read: including core/AppServices.h or naming
# AppServices::instance().
# Run: cmake -DSRC_DIR=<src> -P CheckServiceContainer.cmake

# Files that still read the container themselves; they are handed their dependencies one feature at a time, and the
# list only shrinks.
set(known_readers
  "features/catalogue/artists/ArtistController.cpp"
  "features/catalogue/artists/ArtistScreens.cpp"
  "features/catalogue/artists/ArtistsListController.cpp"
  "features/catalogue/categories/GenresController.cpp"
  "features/catalogue/categories/GenresScreen.cpp"
  "features/catalogue/comments/TitleCommentsController.cpp"
  "features/catalogue/common/PushCataloguePage.cpp"
  "features/catalogue/detail/DetailHeader.cpp"
  "features/catalogue/detail/DetailHeaderState.cpp"
  "features/catalogue/detail/OpenTitleDetail.cpp"
  "features/catalogue/detail/RatingSheet.cpp"
  "features/catalogue/detail/TitleDetailController.cpp"
  "features/catalogue/detail/TitleDetailViews.cpp"
  "features/catalogue/filter/AdvancedFilterPanelController.cpp"
  "features/catalogue/filter/AdvancedFilterSheet.cpp"
  "features/catalogue/filter/AdvancedFilterSheetController.cpp"
  "features/catalogue/home/HeroSlider.cpp"
  "features/catalogue/home/HomeController.cpp"
  "features/catalogue/info/SimilarTitlesController.cpp"
  "features/catalogue/info/TitleFactsCard.cpp"
  "features/catalogue/listing/ServerListingController.cpp"
  "features/catalogue/mycomments/MyCommentsController.cpp"
  "features/catalogue/news/NewsDetailController.cpp"
  "features/catalogue/news/NewsListController.cpp"
  "features/catalogue/news/NewsScreens.cpp"
  "features/catalogue/ranking/BoxOfficeController.cpp"
  "features/catalogue/ranking/Top250Controller.cpp"
  "features/catalogue/search/LiveSearchController.cpp"
  "features/catalogue/search/LiveSearchPanel.cpp"
  "features/catalogue/search/SearchResultsController.cpp"
  "features/catalogue/watch/WatchStatusController.cpp"
)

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
