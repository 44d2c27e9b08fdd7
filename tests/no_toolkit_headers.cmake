# Fails when a source file of the program reaches a header of the GUI toolkit,
# directly or through a framework header. The program talks to the toolkit
# only through the framework: the framework's own source files and the tests
# may include it, the framework's public headers may not.
#
# The toolkit is GTK and GDK with their C++ wrappers and the libraries below
# them (GLib, GIO, Cairo, Pango, ATK, GdkPixbuf). sigc++, which carries the
# framework's signals, is allowed.
#
# Called with
#   -DCXX=<compiler> -DFLAGS=<flags, separated by |> -DSOURCES=<files, separated by |>
# and run with the build's own flags, so that a toolkit header is found (and
# reported) wherever it is included.

cmake_policy(VERSION 3.25)

string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" sources "${SOURCES}")
list(FILTER flags EXCLUDE REGEX "^$")

# Every header each source reaches, one make rule per source.
execute_process(COMMAND ${CXX} ${flags} -M ${sources}
                RESULT_VARIABLE result OUTPUT_VARIABLE rules ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The program's sources do not preprocess:\n${errors}")
endif()

set(toolkit_dir
    "/(gtk|gdk|gtkmm|gdkmm|glib|glibmm|gio|giomm|gio-unix|cairo|cairomm|pango|pangomm|atk|atkmm|gdk-pixbuf)(-[0-9.]+)?/")
string(REPLACE "\\\n" " " rules "${rules}")
string(REPLACE "\n" ";" rules "${rules}")
set(found "")
foreach(rule IN LISTS rules)
  if(NOT rule MATCHES "^([^:]+):(.*)$")
    continue()
  endif()
  string(STRIP "${CMAKE_MATCH_2}" dependencies)
  string(REGEX REPLACE "[ \t]+" ";" dependencies "${dependencies}")
  # The source itself comes first, then the headers it reaches.
  list(POP_FRONT dependencies source)
  list(FILTER dependencies INCLUDE REGEX "${toolkit_dir}")
  list(LENGTH dependencies count)
  if(count GREATER 0)
    list(GET dependencies 0 first)
    string(APPEND found "  ${source}: ${count} toolkit headers, first ${first}\n")
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "Program files that reach the GUI toolkit's headers "
                      "(include them in the framework's .cc files instead):\n${found}")
endif()
list(LENGTH sources checked)
message(STATUS "${checked} program files, none reaches a toolkit header")
