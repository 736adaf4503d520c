# Checks that colours and text sizes come from the kit, and names file and
# line of each one that does not.
#
#   cmake -DAPP_DIR=<source>/app -P scripts/check-styles.cmake
#
# In the views, that is in the shell and in every feature's views/:
#   - no colour literal: a hex colour (0xAARRGGBB, "#RRGGBB"), a QColor or
#     qRgb built from numbers, a named Qt colour (Qt::white ...; the
#     "no colour" Qt::transparent passes). Views read AppColors (its roles,
#     hues and tones). A domain decides looks by returning a ColorRole (or a
#     value); colours it stores as data (a pen's colour in a note) are its
#     own, so domains are not read here;
#   - no pixel font size: setPixelSize / setPointSize, ui::font(...), a
#     number given to setTextStyle(...) or to a Label's size, a number given
#     to ui::fitFont(...). Text takes a named style (ui::TextStyles); text
#     painted into a box that shrinks it to fit starts from a named size
#     (ui::fitFont(kSomePx, ...)).
# A feature's palette header (<name>_palette.h) holds the colours no role
# names: one that equals a colour AppColors names, or that aliases an
# AppColors value, fails too.

cmake_minimum_required(VERSION 3.25)

if(NOT APP_DIR)
  get_filename_component(APP_DIR "${CMAKE_CURRENT_LIST_DIR}/../app" ABSOLUTE)
endif()
if(NOT IS_DIRECTORY "${APP_DIR}")
  message(FATAL_ERROR "check-styles: no application folder at ${APP_DIR}")
endif()

set(hex8 "0[xX][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")
set(hex6 "[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")
set(qt_colours "white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|magenta|darkMagenta|yellow|darkYellow|gray|darkGray|lightGray|color0|color1")

# What each rule finds, and what the message says about it.
set(colour_rules
  "${hex8}"
  "\"#${hex6}"
  "QColor[ ]*\\([ ]*[-0-9.\"#]"
  "QColor::fromRgba?F?[ ]*\\([ ]*[-0-9.]"
  "QColor::fromHsla?F?[ ]*\\("
  "qRgba?[ ]*\\("
  "Qt::(${qt_colours})([^A-Za-z0-9_]|$)")
set(font_rules
  "setPixelSize[ ]*\\("
  "setPointSizeF?[ ]*\\("
  "ui::font[ ]*\\("
  "fitFont[ ]*\\([ ]*[-0-9.]"
  "setTextStyle[ ]*\\([ ]*[-0-9.]"
  "setTextStyle[ ]*\\([ ]*k[A-Za-z0-9_]*Px[ ]*[,)]"
  "Label[ ]*\\(.*,[ ]*[0-9][0-9.]*[ ]*,[^,]*,[ ]*(AppColors::)?Role"
  "Label[ ]*\\(.*,[ ]*k[A-Za-z0-9_]*Px[ ]*,"
  "Label[ ]*\\(.*,[ ]*[A-Za-z_]+[ ]*\\?[ ]*[0-9][0-9.]*[ ]*:[ ]*[0-9][0-9.]*[ ]*,"
  "(setTextStyle|fitFont)[ ]*\\([ ]*[A-Za-z_]+[ ]*\\?[ ]*[0-9]")

# Every colour AppColors names, in capitals.
file(STRINGS "${APP_DIR}/ui/app_colors.h" palette_lines ENCODING UTF-8)
set(named_colours "")
foreach(line IN LISTS palette_lines)
  string(REGEX MATCHALL "${hex8}" found "${line}")
  foreach(value IN LISTS found)
    string(TOUPPER "${value}" value)
    string(REPLACE "0X" "0x" value "${value}")
    list(APPEND named_colours "${value}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES named_colours)

# Reports the line once when it matches any of the rules in the list named
# `rules`, with `what` before the line's code.
macro(report_first_match rules what)
  foreach(rule IN LISTS ${rules})
    if(code MATCHES "${rule}")
      message("app/${source}:${number}: ${what}: ${shown}")
      math(EXPR failures "${failures} + 1")
      break()
    endif()
  endforeach()
endmacro()

# The folders checked, relative to app/.
set(kit_and_below base core platform ui resources)

file(GLOB_RECURSE sources RELATIVE "${APP_DIR}" "${APP_DIR}/*.h" "${APP_DIR}/*.cpp")
list(SORT sources)
set(failures 0)
set(checked 0)
foreach(source IN LISTS sources)
  string(REPLACE "/" ";" parts "${source}")
  list(GET parts 0 top)
  if(top IN_LIST kit_and_below OR source MATCHES "^[^/]+/domain/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  get_filename_component(name "${source}" NAME)
  set(colour_hint "use a palette role (AppColors) or the feature's palette header")
  set(is_palette FALSE)
  if(name MATCHES "_palette\\.h$")
    set(is_palette TRUE)
  endif()
  file(STRINGS "${APP_DIR}/${source}" lines ENCODING UTF-8)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # Comments say what they like: drop a // comment (not a "://" address)
    # and lines inside /* */ are rare enough to ignore.
    string(REGEX REPLACE "(^|[^:])//.*$" "\\1" code "${line}")
    if(code MATCHES "^[ \t]*$")
      continue()
    endif()
    string(STRIP "${code}" shown)
    if(is_palette)
      string(REGEX MATCHALL "${hex8}" found "${code}")
      foreach(value IN LISTS found)
        string(TOUPPER "${value}" upper)
        string(REPLACE "0X" "0x" upper "${upper}")
        if(upper IN_LIST named_colours)
          message("app/${source}:${number}: ${value} is a colour AppColors names: use its role or hue")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
      if(code MATCHES "=[ ]*(QColor::fromRgba[ ]*\\()?[ ]*AppColors::")
        message("app/${source}:${number}: a palette header holds only colours no role names: use AppColors directly")
        math(EXPR failures "${failures} + 1")
      endif()
    else()
      report_first_match(colour_rules "colour literal: ${colour_hint}")
    endif()
    report_first_match(font_rules
      "pixel font size: use a named text style (ui::TextStyles), or ui::fitFont with a named size for text that shrinks to fit")
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "check-styles: ${failures} colour or font size(s) outside the kit")
endif()
message(STATUS "check-styles: ${checked} files take their colours and text sizes from the kit")
