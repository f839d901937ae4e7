# Test programs compile their files in batches (unity builds): a batch is one translation unit,
# so two files of one batch that define the same file-local name (a helper, a constant, a fixture
# in an anonymous namespace or static) do not compile together, and which files share a batch
# changes as files are added. movrel_unity_alone(<target> <source>...) reads the sources and builds
# on its own each file that defines a name at file scope that an earlier file of the target's
# batches defines, or that a header of tests/support defines outside any namespace; the others go
# in batches. What it reads, at the start of a line:
#   - definitions of functions, types, variables and constants;
#   - using-declarations, aliases and macros, which clash only when they differ;
#   - in a named namespace (closed by a "}  // namespace" line, as clang-format writes it) a name
#     is that namespace's and clashes with nothing outside it.
# What a using-directive (using namespace X;) brings in is not read: a file that meets another's
# using-directive through a name of its own qualifies the name.
# The sources are read again whenever one of them changes (they are dependencies of the configure
# step), so that a new file or a new helper never needs a list of its own.

set(_unity_skip "^(using namespace|namespace|return|template|friend|extern|typedef|TEST|INSTANTIATE|public:|private:|protected:|#include|#if|#endif|#else|#elif|#pragma|#undef)")
set(_unity_name "[A-Za-z_][A-Za-z0-9_]*")
set(_unity_typed "^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&](${_unity_name})")

# The names a file defines at file scope, into <out> as "<name>|<kind>|<line>" entries. The kind is
# "hard" (any other definition clashes), "soft" (aliases and macros: another that differs
# clashes) or "using" (using-declarations: as soft, and never against a support header's name,
# which they usually name).
function(_unity_file_names file out)
  file(READ "${file}" content)
  # Only what starts a line counts: the indented lines, blank lines and comments go first.
  string(REGEX REPLACE "\n[ \t/*][^\n]*" "" content "\n${content}")
  string(REGEX REPLACE "\n+" "\n" content "${content}")
  string(REPLACE ";" "@SEMI@" content "${content}")
  string(REPLACE "[" "@OPEN@" content "${content}")
  string(REPLACE "]" "@CLOSE@" content "${content}")
  string(REPLACE "\\" "@BACKSLASH@" content "${content}")
  string(REPLACE "|" "@BAR@" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(names "")
  set(spaces "")  # the named namespaces open, innermost last ("" for an anonymous one)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[A-Za-z#}]")
      continue()
    endif()
    if(line MATCHES "^namespace( ([A-Za-z_][A-Za-z0-9_:]*))? ?{")
      if(CMAKE_MATCH_2)
        list(APPEND spaces "${CMAKE_MATCH_2}")
      else()
        list(APPEND spaces "-")
      endif()
      continue()
    endif()
    if(line MATCHES "^}  // namespace")
      if(spaces)
        list(POP_BACK spaces)
      endif()
      continue()
    endif()
    if(line MATCHES "${_unity_skip}")
      continue()
    endif()
    set(prefix "")
    foreach(space IN LISTS spaces)
      if(NOT space STREQUAL "-")
        string(APPEND prefix "${space}::")
      endif()
    endforeach()
    set(name "")
    set(kind hard)
    if(line MATCHES "^#define (${_unity_name})")
      set(name "${CMAKE_MATCH_1}")
      set(kind soft)
    elseif(line MATCHES "^using (${_unity_name}) =")
      set(name "${CMAKE_MATCH_1}")
      set(kind soft)
    elseif(line MATCHES "^using [A-Za-z_][A-Za-z0-9_:]*::(${_unity_name})@SEMI@")
      set(name "${CMAKE_MATCH_1}")
      set(kind using)
    elseif(line MATCHES "^(struct|class|union|enum class|enum) ${_unity_name}@SEMI@$")
      # a declaration, defined elsewhere
    elseif(line MATCHES "^(struct|class|union|enum class|enum) (${_unity_name})")
      set(name "${CMAKE_MATCH_2}")
    elseif(line MATCHES "${_unity_typed}\\(")
      # A function, or an object made from its arguments (const QDate kToday(2007, 1, 9);)
      set(name "${CMAKE_MATCH_1}")
    elseif(line MATCHES "${_unity_typed}(@OPEN@[^@]*@CLOSE@)? *(=|{|@SEMI@)")
      set(name "${CMAKE_MATCH_1}")
    endif()
    if(name)
      list(APPEND names "${prefix}${name}|${kind}|${line}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The name of an entry as a variable name can hold it.
function(_unity_key entry out)
  string(REGEX REPLACE "\\|.*" "" name "${entry}")
  string(REPLACE "::" "__" name "${name}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# Whether two entries of one name clash: unless both are the same alias, macro or using-declaration.
function(_unity_clash a b out)
  set(clash TRUE)
  if(a MATCHES "^[^|]*\\|(soft|using)\\|" AND a STREQUAL b)
    set(clash FALSE)
  endif()
  set(${out} ${clash} PARENT_SCOPE)
endfunction()

# The names the support headers define outside any namespace (what a file that includes one brings
# into every batch it is in).
set(MOVREL_UNITY_SHARED_NAMES "")
file(GLOB _unity_headers "${CMAKE_SOURCE_DIR}/tests/support/*.h")
foreach(_unity_header IN LISTS _unity_headers)
  _unity_file_names("${_unity_header}" _unity_entries)
  foreach(_unity_entry IN LISTS _unity_entries)
    if(NOT _unity_entry MATCHES "^[^|]*::")
      list(APPEND MOVREL_UNITY_SHARED_NAMES "${_unity_entry}")
    endif()
  endforeach()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_unity_headers})

function(movrel_unity_alone target)
  # name -> entry of the batched files so far, and of the support headers
  foreach(entry IN LISTS MOVREL_UNITY_SHARED_NAMES)
    _unity_key("${entry}" key)
    set("shared_${key}" "${entry}")
  endforeach()
  set(alone "")
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    _unity_file_names("${path}" entries)
    set(clashes FALSE)
    foreach(entry IN LISTS entries)
      _unity_key("${entry}" key)
      if(DEFINED "batched_${key}")
        _unity_clash("${entry}" "${batched_${key}}" clash)
      elseif(DEFINED "shared_${key}" AND NOT entry MATCHES "^[^|]*\\|using\\|")
        _unity_clash("${entry}" "${shared_${key}}" clash)
      else()
        set(clash FALSE)
      endif()
      if(clash)
        set(clashes TRUE)
        break()
      endif()
    endforeach()
    if(clashes)
      list(APPEND alone "${path}")
    else()
      foreach(entry IN LISTS entries)
        _unity_key("${entry}" key)
        if(NOT DEFINED "batched_${key}")
          set("batched_${key}" "${entry}")
        endif()
      endforeach()
    endif()
  endforeach()
  if(alone)
    set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
