# The options as the manual page and the Windows README.txt show them, made
# from src/app/option_table.h, the table the program's parser and `--help`
# use. CMake reads the table as text on the build machine, so this works the
# same for every target, the cross-built Windows programs included; a change
# to the table runs this again before the next build.
#
# Sets, for configure_file():
#   KELDORAN_MAN_SYNOPSIS   roff lines of the synopsis
#   KELDORAN_MAN_OPTIONS    roff lines of the options: .TP, name, help
#   KELDORAN_TEXT_OPTIONS   the synopsis and the options as plain text, laid
#                           out as `keldoran --help` lays them out, lines
#                           ended by CR LF (configure_file() leaves the
#                           line ends inside a value as they are)

set(KELDORAN_OPTION_TABLE "${PROJECT_SOURCE_DIR}/src/app/option_table.h")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KELDORAN_OPTION_TABLE}")

# While the table is read, a semicolon stands as one control character (a
# CMake list is split at semicolons), and so do the roff font changes of the
# synopsis until the text around them has been made roff.
string(ASCII 1 semicolon)
string(ASCII 2 bold)
string(ASCII 3 italic)
string(ASCII 4 roman)
string(ASCII 5 open_bracket)  # a list is not split inside brackets either
string(ASCII 6 close_bracket)

# Text in lines of at most 78 columns, words kept whole: the first line
# begins with FIRST, the others with as many blanks.
function(keldoran_wrap text first out)
  string(LENGTH "${first}" indent_width)
  string(REPEAT " " ${indent_width} indent)
  string(REPLACE " " ";" words "${text}")
  set(result "")
  set(line "${first}")
  set(line_has_words FALSE)
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" width)
    if(line_has_words AND width GREATER 78)
      string(APPEND result "${line}\n")
      set(line "${indent}")
      set(line_has_words FALSE)
    endif()
    if(line_has_words)
      string(APPEND line " ")
    endif()
    string(APPEND line "${word}")
    set(line_has_words TRUE)
  endforeach()
  string(APPEND result "${line}\n")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Text for roff: a minus sign where a hyphen would be printed.
function(keldoran_roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${KELDORAN_OPTION_TABLE}" table)
string(REPLACE ";" "${semicolon}" table "${table}")
string(REPLACE "[" "${open_bracket}" table "${table}")
string(REPLACE "]" "${close_bracket}" table "${table}")
string(REPLACE "\n" ";" table_lines "${table}")

set(KELDORAN_MAN_SYNOPSIS "")
set(KELDORAN_MAN_OPTIONS "")
set(KELDORAN_TEXT_OPTIONS "")
set(KELDORAN_TEXT_OPTIONS_USAGE "")
set(option_count 0)
foreach(line IN LISTS table_lines)
  string(REPLACE "${open_bracket}" "[" line "${line}")
  string(REPLACE "${close_bracket}" "]" line "${line}")
  if(line MATCHES "^ *\\{Option::[a-z_]+, *\"(--[a-z-]+)\", *\"([A-Z]*)\", *([0-9]+), *([0-9]+), *\"([^\"]*)\"\\},$")
    set(name "${CMAKE_MATCH_1}")
    set(argument "${CMAKE_MATCH_2}")
    set(help "${CMAKE_MATCH_5}")
    if(NOT argument STREQUAL "" AND CMAKE_MATCH_4 GREATER 0)
      string(APPEND help " (${argument}: ${CMAKE_MATCH_3} to ${CMAKE_MATCH_4})")
    endif()
    math(EXPR option_count "${option_count} + 1")

    keldoran_roff("${name}" roff_name)
    keldoran_roff("${help}" roff_help)
    if(NOT argument STREQUAL "")
      string(APPEND KELDORAN_MAN_OPTIONS ".TP\n.BI ${roff_name} \" ${argument}\"\n${roff_help}\n")
    else()
      string(APPEND KELDORAN_MAN_OPTIONS ".TP\n.B ${roff_name}\n${roff_help}\n")
    endif()

    # As `keldoran --help` lays an option out: the help from column 17, on a
    # line of its own when the name leaves no room.
    set(label "  ${name}")
    if(NOT argument STREQUAL "")
      string(APPEND label " ${argument}")
    endif()
    string(LENGTH "${label}" label_width)
    if(label_width LESS_EQUAL 15)
      math(EXPR pad "17 - ${label_width}")
      string(REPEAT " " ${pad} blanks)
      keldoran_wrap("${help}" "${label}${blanks}" text)
    else()
      string(REPEAT " " 17 blanks)
      keldoran_wrap("${help}" "${blanks}" text)
      set(text "${label}\n${text}")
    endif()
    string(APPEND KELDORAN_TEXT_OPTIONS "${text}")
  elseif(line MATCHES "^ *\"(keldoran[^\"]*)\",$")
    set(usage "${CMAKE_MATCH_1}")
    string(APPEND KELDORAN_TEXT_OPTIONS_USAGE "  ${usage}\n")
    string(REGEX REPLACE "(--[a-z-]+)" "${bold}\\1${roman}" roff_usage "${usage}")
    string(REGEX REPLACE " ([A-Z]+)" " ${italic}\\1${roman}" roff_usage "${roff_usage}")
    string(REGEX REPLACE "^keldoran" "${bold}keldoran${roman}" roff_usage "${roff_usage}")
    keldoran_roff("${roff_usage}" roff_usage)
    string(REPLACE "${bold}" "\\fB" roff_usage "${roff_usage}")
    string(REPLACE "${italic}" "\\fI" roff_usage "${roff_usage}")
    string(REPLACE "${roman}" "\\fR" roff_usage "${roff_usage}")
    string(APPEND KELDORAN_MAN_SYNOPSIS "${roff_usage}\n")
  endif()
endforeach()
if(option_count EQUAL 0 OR NOT KELDORAN_MAN_SYNOPSIS)
  message(FATAL_ERROR "no option or no usage line read from ${KELDORAN_OPTION_TABLE}")
endif()
set(KELDORAN_TEXT_OPTIONS "${KELDORAN_TEXT_OPTIONS_USAGE}\n${KELDORAN_TEXT_OPTIONS}")
string(REPLACE "${semicolon}" ";" KELDORAN_MAN_OPTIONS "${KELDORAN_MAN_OPTIONS}")
string(REPLACE "${semicolon}" ";" KELDORAN_TEXT_OPTIONS "${KELDORAN_TEXT_OPTIONS}")
string(REPLACE "${semicolon}" ";" KELDORAN_MAN_SYNOPSIS "${KELDORAN_MAN_SYNOPSIS}")
# configure_file() adds the line end after each placeholder's line.
string(REGEX REPLACE "\n$" "" KELDORAN_MAN_OPTIONS "${KELDORAN_MAN_OPTIONS}")
string(REGEX REPLACE "\n$" "" KELDORAN_TEXT_OPTIONS "${KELDORAN_TEXT_OPTIONS}")
string(REPLACE "\n" "\r\n" KELDORAN_TEXT_OPTIONS "${KELDORAN_TEXT_OPTIONS}")
string(REGEX REPLACE "\n$" "" KELDORAN_MAN_SYNOPSIS "${KELDORAN_MAN_SYNOPSIS}")
