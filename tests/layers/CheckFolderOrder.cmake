# Reads the includes of every source of a tree and fails, naming each edge, when a folder
# includes a folder above it in the tree's order, or when a folder of the tree has no place in
# the order. With every include pointing down the order, the folders cannot form a cycle; a
# wrong edge is reported with the way back that closes its cycle, when there is one.
# Arguments: -DSOURCE_DIR=<the project's src folder>; -DTREE=engine (the default: the folders
# of platform/) or game (the folders of src/ above the engine); -DFOLDER_ORDER=<a,b,...> checks
# a tree against another order (the check's own tests do).

# Bottom first. A file belongs to the longest entry its path starts with, or that is its path.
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
set(GAME_FOLDER_ORDER
    platform      # the engine, below every game folder (its own order is checked apart)
    leveltable    # the level and chapter tables
    progress      # the save, the progress store and the records kept in it (ghosts)
    settings      # the settings and their screen
    player        # the runner, and the interfaces of what it touches and what hits it
    hazards       # walls, torpedoes, missiles, mines, the villain and its cannon
    timetrial     # the trial's timer and its ghost
    level         # a level's rules and screens, and what the runner touches in it
    pause         # the level's pause
    menu          # the main menu, the level select and the shop
    looks         # the bend, the colour-safe palette, dithering
    sounds        # warnings, jingles, ducking, volumes
    app           # the command line, the session, the report, every registration
    solver        # `heartrun solve`, which plays sessions of the app
    app/main.cpp  # the program, on top of everything
)
if(NOT DEFINED TREE)
    set(TREE engine)
endif()
if(TREE STREQUAL "engine")
    set(FOLDER_ORDER_LIST ${ENGINE_FOLDER_ORDER})
    set(tree_dir ${SOURCE_DIR}/platform)
    set(include_pattern "^[ \t]*#[ \t]*include[ \t]*\"platform/([^\"]*)\"")
    set(tree_name "the engine's folders")
elseif(TREE STREQUAL "game")
    set(FOLDER_ORDER_LIST ${GAME_FOLDER_ORDER})
    set(tree_dir ${SOURCE_DIR})
    set(include_pattern "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
    set(tree_name "the game's folders")
else()
    message(FATAL_ERROR "TREE is engine or game, not ${TREE}")
endif()
if(DEFINED FOLDER_ORDER)
    string(REPLACE "," ";" FOLDER_ORDER_LIST "${FOLDER_ORDER}")
endif()

file(GLOB_RECURSE tree_files RELATIVE ${tree_dir} ${tree_dir}/*.h ${tree_dir}/*.cpp)
if(TREE STREQUAL "game")
    # The engine's sources only include the engine: its own check reads them.
    list(FILTER tree_files EXCLUDE REGEX "^platform/")
endif()
list(LENGTH tree_files file_count)
if(file_count EQUAL 0)
    message(FATAL_ERROR "found no source under ${tree_dir}; is the path right?")
endif()

# Sets `out` to the order entry `path` belongs to (empty when it has none).
function(folder_of path out)
    set(best "")
    foreach(folder ${FOLDER_ORDER_LIST})
        string(LENGTH "${folder}" length)
        string(LENGTH "${best}" best_length)
        string(FIND "${path}" "${folder}/" at)
        if((at EQUAL 0 OR path STREQUAL folder) AND length GREATER best_length)
            set(best ${folder})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(problems "")
set(edges "")  # "from>to" once per pair of folders
set(upward "")  # "file:line: from includes to" per include going up
foreach(file ${tree_files})
    folder_of(${file} from)
    if(from STREQUAL "")
        string(APPEND problems "${file}: its folder has no place in the order of ${tree_name}\n")
        continue()
    endif()
    list(FIND FOLDER_ORDER_LIST ${from} from_rank)
    file(STRINGS ${tree_dir}/${file} lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "${include_pattern}")
            continue()
        endif()
        set(included ${CMAKE_MATCH_1})
        folder_of(${included} to)
        if(to STREQUAL "" OR to STREQUAL from)
            continue()
        endif()
        list(APPEND edges "${from}>${to}")
        list(FIND FOLDER_ORDER_LIST ${to} to_rank)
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

foreach(folder ${FOLDER_ORDER_LIST})
    if(NOT EXISTS ${tree_dir}/${folder})
        string(APPEND problems "${folder}: in the order of ${tree_name} but not in ${tree_dir}\n")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "${tree_name} must include only folders below them:\n${problems}")
endif()
list(LENGTH edges edge_count)
list(JOIN FOLDER_ORDER_LIST " < " order)
message(STATUS "${file_count} sources, ${edge_count} folder edges, all down the order ${order}")
