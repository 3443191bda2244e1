cmake_minimum_required(VERSION 3.25)
# Fails when a source file outside the theme (src/ui/foundation/Theme.*) writes a colour of its own: a hex
# colour ("#D32F2F", 0xFFD32F2F), a QColor built from numbers or a named Qt colour, rgb()/rgba() or a named
# colour in a style sheet. Screens take their colours from the theme's named tokens (theme::color(theme::kAccent),
# "@accent" in theme::styleSheet()); Qt::transparent is no colour and stays.
# Run: cmake -DSRC_DIR=<src> -P CheckColours.cmake
include(${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake)

# Files whose colours are data rather than style: the subtitle colours a user picks, stored as they are picked.
set(colour_data_files
  features/player/builtin/PlaybackSettingsRows.cpp
  features/player/builtin/PlaybackSettingsRows.h
  features/player/service/PlaybackPrefs.h
)
# Files still writing colours of their own, to be moved onto the tokens; the list only shrinks. Core sees no theme:
# the status colours of movie requests and support tickets belong with the screens that show them.
set(known_colour_files
  core/MovieRequest.cpp
  core/SupportTicket.cpp
)

set(hex "[0-9A-Fa-f]")
set(patterns
  "#${hex}${hex}${hex}${hex}${hex}${hex}([^0-9A-Za-z_-]|$)"
  "#${hex}${hex}${hex}([^0-9A-Za-z_-]|$)"
  "0x${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}([^0-9A-Za-z_]|$)"
  "QColor[ \t]*\\([ \t]*(0x)?[0-9]"
  "QColor::fromRgba?[ \t]*\\([ \t]*(0x|[0-9])"
  "QColor[ \t]+[A-Za-z_]+[ \t]*[({][ \t]*(0x)?[0-9]"
  "QColor[ \t]+[A-Za-z_]+[ \t]*\\([^)]*\\)[ \t]*,[ \t]*[A-Za-z_]+[ \t]*[({][ \t]*(0x)?[0-9]"
  "QColor[ \t]*{[ \t]*(0x)?[0-9]"
  "Qt::(white|black|red|green|blue|cyan|magenta|yellow|gray|darkGray|lightGray|darkRed|darkGreen|darkBlue|darkCyan|darkMagenta|darkYellow)([^A-Za-z]|$)"
  "[^A-Za-z.]rgba?[ \t]*\\([ \t]*[0-9]"
  "\"(white|black)\""
  "(solid|dashed|dotted)[ \t]+(white|black)([^A-Za-z-]|$)"
  "(color|background|border)[a-z-]*[ \t]*:[ \t]*([a-z0-9.]+[ \t]+)*(white|black|red|gray|grey)([^A-Za-z-]|$)"
)

# Sets `out` to whether the text held by the variable named `text_var` writes a colour.
function(writes_colour text_var out)
  foreach(pattern IN LISTS patterns)
    if(${text_var} MATCHES "${pattern}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SRC_DIR} ${SRC_DIR}/*.h ${SRC_DIR}/*.cpp)
set(faults "")
foreach(src IN LISTS sources)
  if(src MATCHES "^ui/foundation/Theme\\.(h|cpp)$" OR src IN_LIST colour_data_files OR src IN_LIST known_colour_files)
    continue()
  endif()
  file(READ ${SRC_DIR}/${src} content)
  writes_colour(content found)
  if(NOT found)
    continue()
  endif()
  source_lines("${content}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*//")
      continue()  # a comment may name a colour
    endif()
    writes_colour(line found)
    if(NOT found)
      continue()
    endif()
    shown_line("${line}" shown)
    string(APPEND faults "\n  ${src}:${number}: ${shown}")
  endforeach()
endforeach()
foreach(src IN LISTS known_colour_files)
  if(NOT EXISTS ${SRC_DIR}/${src})
    string(APPEND faults "\n  ${src}: listed as still writing colours, but no longer exists (take it off the list)")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "Colours outside the theme (use a token of ui/foundation/Theme.h):${faults}")
endif()
list(LENGTH sources count)
message(STATUS "No colour outside the theme in ${count} files")
