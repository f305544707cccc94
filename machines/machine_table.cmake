# Writes the C++ machine table from machines/machines.json, the one list of machines
# the game, the simulator and the asset build share.
#
#   cmake -DIN=machines/machines.json -DOUT=<build>/generated/machines/machine_table.h -P machine_table.cmake
#
# The output is rewritten only when its text changes, so a JSON edit that
# leaves the table as it was recompiles nothing.
cmake_minimum_required(VERSION 3.25)

file(READ "${IN}" json)

function(fail message)
  message(FATAL_ERROR "${IN}: ${message}")
endfunction()

# A whole number as C++ wants it (the JSON reader hands numbers back as text).
function(get_count out entry)
  string(JSON value GET "${entry}" ${ARGN})
  if(NOT value MATCHES "^[0-9]+$")
    fail("\"${ARGN}\" must be a whole number, not ${value}")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

string(JSON count LENGTH "${json}" machines)
if(count EQUAL 0)
  fail("\"machines\" is empty")
endif()
math(EXPR last "${count} - 1")
set(rows "")
set(seen "")
foreach(i RANGE ${last})
  string(JSON entry GET "${json}" machines ${i})
  string(JSON name GET "${entry}" name)
  # The name is a C++ namespace, a folder and a Python module: keep it an identifier.
  if(NOT name MATCHES "^[a-z][A-Za-z0-9]*$")
    fail("machine name \"${name}\" is not a lower camel case identifier")
  endif()
  if(name IN_LIST seen)
    fail("machine \"${name}\" is listed twice")
  endif()
  list(APPEND seen ${name})
  get_count(level "${entry}" level)
  get_count(order "${entry}" order)
  string(JSON bases LENGTH "${entry}" jackpotBases)
  if(NOT bases EQUAL 2)
    fail("\"jackpotBases\" of ${name} must be [from, to]")
  endif()
  get_count(from "${entry}" jackpotBases 0)
  get_count(to "${entry}" jackpotBases 1)
  get_count(minimum "${entry}" minimumJackpotBet)
  string(JSON kind TYPE "${entry}" filesOnServer)
  if(NOT kind STREQUAL "BOOLEAN")
    fail("\"filesOnServer\" of ${name} must be true or false")
  endif()
  string(JSON onServer GET "${entry}" filesOnServer)
  if(onServer)
    set(onServer true)
  else()
    set(onServer false)
  endif()
  string(APPEND rows "  X(${name}, ${level}, ${order}, ${from}, ${to}, ${minimum}, ${onServer}) \\\n")
endforeach()

string(JSON soonName GET "${json}" comingSoon name)
if(soonName IN_LIST seen)
  fail("\"${soonName}\" is both a machine and the coming-soon card")
endif()
get_count(soonLevel "${json}" comingSoon level)

set(text "// Generated from machines/machines.json by machines/machine_table.cmake: edit the JSON.
#pragma once

// X(name, level, order, jackpotFrom, jackpotTo, minimumJackpotBet, filesOnServer) for each
// playable machine in catalogue order; jackpotFrom and jackpotTo are multiples of base.
#define PLUMORA_PLAYABLE_MACHINES(X) \\
${rows}
namespace plumora::machines {

inline constexpr const char* kComingSoonName = \"${soonName}\";
inline constexpr int kComingSoonLevel = ${soonLevel};

}  // namespace plumora::machines
")

if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
