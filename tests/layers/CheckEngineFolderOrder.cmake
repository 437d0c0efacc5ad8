# Reads the includes of every engine source and fails, naming each edge, when a folder
# includes a folder above it in ENGINE_FOLDER_ORDER, or when an engine folder has no place
# in the order. With every include pointing down the order, the folders cannot form a cycle;
# a wrong edge is reported with the way back that closes its cycle, when there is one.
# Arguments: -DSOURCE_DIR=<the project's src folder>; -DFOLDER_ORDER=<a,b,...> checks a tree
# against another order (the check's own test does).

# Bottom first. A file belongs to the longest entry its path under platform/ starts with.
set(ENGINE_FOLDER_ORDER
    core       # objects, behaviours, routines, the runtime (scene, clock, safe point), lends
    input      # the input state and its static facade
    render     # meshes, materials, cameras, lights, live lists: what a frame draws
    physics    # colliders and the collision world; mesh colliders read render's meshes
    effects    # particle effects
    ui         # canvases, layout, buttons, presses
    anim       # the animator, which also drives buttons
    engine     # the engine: owns and lends the systems below and runs the frame
    audio      # sound sources and the mixers, outputs of the engine's frame
    audio/al   # the mixer's sound device
    render/gl  # the renderer, an output that draws the world, particles and interface
    scene      # scene files: every engine type registered, loaded and bound
    backend    # the program's shells (window, browser, headless) on top of everything
)
if(DEFINED FOLDER_ORDER)
    string(REPLACE "," ";" ENGINE_FOLDER_ORDER "${FOLDER_ORDER}")
endif()

file(GLOB_RECURSE engine_files RELATIVE ${SOURCE_DIR}/platform
    ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp)
list(LENGTH engine_files file_count)
if(file_count EQUAL 0)
    message(FATAL_ERROR "found no engine source under ${SOURCE_DIR}/platform; is the path right?")
endif()

# Sets `out` to the order entry `path` belongs to (empty when it has none).
function(folder_of path out)
    set(best "")
    foreach(folder ${ENGINE_FOLDER_ORDER})
        string(LENGTH "${folder}" length)
        string(LENGTH "${best}" best_length)
        string(FIND "${path}" "${folder}/" at)
        if(at EQUAL 0 AND length GREATER best_length)
            set(best ${folder})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(problems "")
set(edges "")  # "from>to" once per pair of folders
set(upward "")  # "file:line: from includes to" per include going up
foreach(file ${engine_files})
    folder_of(${file} from)
    if(from STREQUAL "")
        string(APPEND problems "${file}: its folder has no place in the engine's folder order\n")
        continue()
    endif()
    list(FIND ENGINE_FOLDER_ORDER ${from} from_rank)
    file(STRINGS ${SOURCE_DIR}/platform/${file} lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"platform/([^\"]*)\"")
            continue()
        endif()
        set(included ${CMAKE_MATCH_1})
        folder_of(${included} to)
        if(to STREQUAL "" OR to STREQUAL from)
            continue()
        endif()
        list(APPEND edges "${from}>${to}")
        list(FIND ENGINE_FOLDER_ORDER ${to} to_rank)
        if(to_rank GREATER from_rank)
            list(APPEND upward "${from}>${to}>${file}:${number}: ${from} includes ${included}, from ${to} above it")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES edges)

# Sets `out` to a chain of folders leading from `start` to `goal` over the edges found
# ("start -> ... -> goal"), empty when there is none.
function(path_between start goal out)
    set(frontier ${start})
    set(seen ${start})
    set(came_from_${start} "")
    while(frontier)
        list(POP_FRONT frontier here)
        if(here STREQUAL goal)
            set(chain ${goal})
            set(step ${goal})
            while(NOT step STREQUAL start)
                set(step ${came_from_${step}})
                list(PREPEND chain ${step})
            endwhile()
            list(JOIN chain " -> " joined)
            set(${out} "${joined}" PARENT_SCOPE)
            return()
        endif()
        foreach(edge ${edges})
            if(edge MATCHES "^${here}>(.*)$")
                set(next ${CMAKE_MATCH_1})
                list(FIND seen ${next} known)
                if(known EQUAL -1)
                    list(APPEND seen ${next})
                    list(APPEND frontier ${next})
                    set(came_from_${next} ${here})
                endif()
            endif()
        endforeach()
    endwhile()
    set(${out} "" PARENT_SCOPE)
endfunction()

foreach(entry ${upward})
    string(REGEX MATCH "^([^>]*)>([^>]*)>(.*)$" parts "${entry}")
    set(from ${CMAKE_MATCH_1})
    set(to ${CMAKE_MATCH_2})
    string(APPEND problems "${CMAKE_MATCH_3}\n")
    path_between(${to} ${from} back)
    if(back)
        string(APPEND problems "    a cycle: ${from} -> ${back}\n")
    endif()
endforeach()

foreach(folder ${ENGINE_FOLDER_ORDER})
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/platform/${folder})
        string(APPEND problems "${folder}: in the engine's folder order but not a folder under platform/\n")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "the engine's folders must include only folders below them:\n${problems}")
endif()
list(LENGTH edges edge_count)
list(JOIN ENGINE_FOLDER_ORDER " < " order)
message(STATUS "${file_count} engine sources, ${edge_count} folder edges, all down the order ${order}")
