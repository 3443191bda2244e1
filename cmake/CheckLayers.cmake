cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes a folder above its own layer:
#   core <- ui/foundation <- ui/navigation <- ui/components <- features <- shell <- app
# Features (catalogue, downloads, player, account, lists) may use each other; none of them
# may include the shell or the app, and the shell includes no feature (it opens them by route). Core and the download engine (ports, worker, manager)
# include no widget header. A feature includes no other feature's widget code (it opens their screens by route and
# uses their services and models), and no controller, service, repository, store or API class includes widget code.
# Widget code: a file that includes a Qt widget header, or one of ours that is widget code.
# Run: cmake -DSRC_DIR=<src> -DWIDGETS_DIR=<QtWidgets include dir> -P CheckLayers.cmake

function(layer_of path out)
  if(path MATCHES "^core/")
    set(rank 0)
  elseif(path MATCHES "^ui/foundation/")
    set(rank 1)
  elseif(path MATCHES "^ui/navigation/")
    set(rank 2)
  elseif(path MATCHES "^ui/components/")
    set(rank 3)
  elseif(path MATCHES "^features/")
    set(rank 4)
  elseif(path MATCHES "^shell/")
    set(rank 5)
  elseif(path MATCHES "^app/")
    set(rank 6)
  else()
    set(rank -1)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB widget_headers RELATIVE ${WIDGETS_DIR} ${WIDGETS_DIR}/Q*)
file(GLOB_RECURSE sources RELATIVE ${SRC_DIR} ${SRC_DIR}/*.h ${SRC_DIR}/*.cpp)
set(faults)

# Which of our files are widget code: those including a Qt widget header, then, until nothing changes, those
# including one of ours that is. `widget_<path>` is set for each.
foreach(src IN LISTS sources)
  file(STRINGS ${SRC_DIR}/${src} lines REGEX "^[ \t]*#[ \t]*include")
  set(ours)
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND ours ${CMAKE_MATCH_1})
    elseif(line MATCHES "#[ \t]*include[ \t]*<(Qt[A-Za-z]+/)?([A-Za-z0-9_]+)>")
      if(CMAKE_MATCH_2 IN_LIST widget_headers OR CMAKE_MATCH_1 STREQUAL "QtWidgets/")
        set(widget_${src} TRUE)
      endif()
    endif()
  endforeach()
  set(includes_${src} ${ours})
endforeach()
set(grew TRUE)
while(grew)
  set(grew FALSE)
  foreach(src IN LISTS sources)
    if(widget_${src})
      continue()
    endif()
    foreach(target IN LISTS includes_${src})
      if(widget_${target})
        set(widget_${src} TRUE)
        set(grew TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

# Cross-feature widget includes still to be taken apart (the shared views among them move to ui/components,
# the shared models to core; another feature's screen is opened by route); no new one may join them.
set(known_feature_widget_includes
  "features/lists/assistant/AiChatScreen.cpp features/account/common/AccountViews.h"
  "features/lists/assistant/AssistantVipCard.cpp features/account/common/AccountViews.h"
  "features/lists/assistant/ChatBubble.cpp features/account/common/ParagraphView.h"
  "features/lists/common/ListsViews.cpp features/account/common/AccountViews.h"
  "features/lists/help/AboutScreen.cpp features/account/common/ParagraphView.h"
  "features/lists/help/AboutViews.cpp features/account/common/AccountViews.h"
  "features/lists/help/AboutViews.cpp features/account/common/ParagraphView.h"
  "features/lists/help/HelpItemTile.cpp features/account/common/AccountViews.h"
  "features/lists/help/HelpItemTile.cpp features/account/common/ParagraphView.h"
  "features/lists/history/ContinueWatchingSection.cpp features/catalogue/common/HomeSectionHeader.h"
  "features/lists/history/ContinueWatchingSection.cpp features/catalogue/home/HorizontalRail.h"
  "features/lists/playlists/AddToPlaylistScreen.cpp features/catalogue/common/CataloguePage.h"
  "features/lists/playlists/AddToPlaylistScreen.cpp features/catalogue/common/CatalogueViews.h"
  "features/lists/playlists/FollowedPlaylistsScreen.cpp features/catalogue/common/CatalogueViews.h"
  "features/lists/playlists/FollowedPlaylistsScreen.h features/catalogue/common/CataloguePage.h"
  "features/lists/playlists/MyPlaylistsScreen.cpp features/catalogue/common/CataloguePage.h"
  "features/lists/playlists/MyPlaylistsScreen.cpp features/catalogue/common/CatalogueViews.h"
  "features/lists/playlists/PlaylistDetailScreen.cpp features/catalogue/common/CatalogueViews.h"
  "features/lists/playlists/PlaylistDetailScreen.cpp features/catalogue/detail/TitleDetailScreen.h"
  "features/lists/playlists/PlaylistDetailScreen.h features/catalogue/common/CataloguePage.h"
  "features/lists/playlists/PlaylistHeaderCard.cpp features/catalogue/common/CatalogueViews.h"
  "features/lists/playlists/PlaylistPreviewRow.cpp features/catalogue/common/CatalogueViews.h"
  "features/lists/playlists/PublicPlaylistScreen.cpp features/catalogue/common/CatalogueViews.h"
  "features/lists/playlists/PublicPlaylistScreen.cpp features/catalogue/filter/AdvancedFilterSheet.h"
  "features/lists/playlists/PublicPlaylistScreen.cpp features/catalogue/listing/ListingViews.h"
  "features/lists/playlists/PublicPlaylistScreen.h features/catalogue/common/CataloguePage.h"
  "features/lists/playlists/TitleListsSection.cpp features/catalogue/common/CataloguePage.h"
  "features/lists/playlists/TitleListsSection.cpp features/catalogue/common/CatalogueViews.h"
  "features/lists/registration/ListPages.cpp features/account/profile/ProfileTab.h"
  "features/lists/requests/MovieRequestDialogs.cpp features/account/common/AccountViews.h"
  "features/lists/requests/MovieRequestTile.cpp features/account/common/AccountViews.h"
  "features/lists/requests/MovieRequestTile.cpp features/account/common/ParagraphView.h"
  "features/lists/requests/MyRequestsScreen.cpp features/account/common/AccountViews.h"
  "features/lists/support/NewTicketForm.cpp features/account/common/AccountViews.h"
  "features/lists/support/ProfileSupportCard.h features/account/common/AccountViews.h"
  "features/lists/support/TicketTile.cpp features/account/common/AccountViews.h"
  "features/lists/support/TicketTile.cpp features/account/common/ParagraphView.h"
  "features/lists/support/TicketsScreen.cpp features/account/common/AccountViews.h"
  "features/lists/watchlist/ProfileWatchlistRail.cpp features/catalogue/common/CataloguePage.h"
  "features/lists/watchlist/ProfileWatchlistRail.cpp features/catalogue/detail/TitleDetailScreen.h"
  "features/lists/watchlist/WatchlistScreen.cpp features/catalogue/common/CatalogueViews.h"
  "features/lists/watchlist/WatchlistScreen.cpp features/catalogue/filter/AdvancedFilterSheet.h"
  "features/lists/watchlist/WatchlistScreen.cpp features/catalogue/listing/ListingViews.h"
  "features/lists/watchlist/WatchlistScreen.h features/catalogue/common/CataloguePage.h"
)
foreach(src IN LISTS sources)
  layer_of(${src} own)
  if(own EQUAL -1)
    continue()
  endif()
  set(widget_free FALSE)
  if(src MATCHES "^core/" OR src MATCHES "^features/downloads/(ports|worker|manager)/")
    set(widget_free TRUE)
  endif()
  file(STRINGS ${SRC_DIR}/${src} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target ${CMAKE_MATCH_1})
      layer_of(${target} theirs)
      if(theirs GREATER own)
        list(APPEND faults "${src}: includes ${target} (a layer above)")
      elseif(own EQUAL 5 AND theirs EQUAL 4)
        list(APPEND faults "${src}: includes ${target} (the shell names no feature)")
      endif()
      if(src MATCHES "^features/([a-z]+)/" AND widget_${target})
        set(own_feature ${CMAKE_MATCH_1})
        if(target MATCHES "^features/([a-z]+)/" AND NOT CMAKE_MATCH_1 STREQUAL own_feature
           AND NOT "${src} ${target}" IN_LIST known_feature_widget_includes)
          list(APPEND faults "${src}: includes ${target} (another feature's widget code)")
        endif()
      endif()
      get_filename_component(stem ${src} NAME_WE)
      if(src MATCHES "^features/" AND stem MATCHES "(Controller|Service|Repository|Store|Api)$" AND widget_${target})
        list(APPEND faults "${src}: includes ${target} (widget code in a ${CMAKE_MATCH_1})")
      endif()
      if(widget_free AND NOT theirs EQUAL 0 AND NOT target MATCHES "^features/downloads/(ports|worker|manager)/"
         AND theirs GREATER -1)
        list(APPEND faults "${src}: includes ${target} (widget code)")
      endif()
    elseif(widget_free AND line MATCHES "#[ \t]*include[ \t]*<(Qt[A-Za-z]+/)?([A-Za-z0-9_]+)>")
      set(name ${CMAKE_MATCH_2})
      if(name IN_LIST widget_headers OR CMAKE_MATCH_1 STREQUAL "QtWidgets/")
        list(APPEND faults "${src}: includes <${name}> (a widget header)")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layer rule broken:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layer rule holds for ${count} files")
