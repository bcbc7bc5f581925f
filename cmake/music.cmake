# The game's music and sound effects, made at build time: tools/songsynth renders every clip the song
# table names (each song scene its own) with its accents on the cubes' arrivals, the tutorial's song,
# the menus' loop, and the play's and the UI's effects, into the build's assets folder. It runs again
# when a chart, the song table, a built-in chart or the synthesiser changes. A clip already under assets/ (one a chart maker
# dropped in) is kept and copied instead.
set(CLEAVE_MUSIC_JOBS 2 CACHE STRING "Music clips songsynth renders at once")

file(GLOB CLEAVE_CHART_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/charts/*.csv)
file(GLOB CLEAVE_SONGSYNTH_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/songsynth/*.cpp ${CMAKE_SOURCE_DIR}/tools/songsynth/*.h)
set(CLEAVE_MUSIC_STAMP ${CMAKE_BINARY_DIR}/music.stamp)

# `songsynth` as the command orders the tool's build first without re-running on every relink of the
# game library; the files the clips depend on are listed instead.
add_custom_command(
  OUTPUT ${CLEAVE_MUSIC_STAMP}
  COMMAND songsynth --all --assets ${CMAKE_SOURCE_DIR}/assets --out ${CLEAVE_ASSETS_BUILD_DIR}
          --jobs ${CLEAVE_MUSIC_JOBS}
  COMMAND ${CMAKE_COMMAND} -E touch ${CLEAVE_MUSIC_STAMP}
  DEPENDS ${CLEAVE_CHART_FILES} ${CLEAVE_SONGSYNTH_SOURCES}
          ${CMAKE_SOURCE_DIR}/src/songs/song_table.cpp ${CMAKE_SOURCE_DIR}/src/songs/song_table.h
          ${CMAKE_SOURCE_DIR}/src/stage/chart_tables.cpp ${CMAKE_SOURCE_DIR}/src/stage/chart_runner_core.h
          ${CMAKE_SOURCE_DIR}/src/stage/csv_chart.cpp
  COMMENT "Making the music and sound effects"
  VERBATIM)
add_custom_target(cleave_music ALL DEPENDS ${CLEAVE_MUSIC_STAMP})
add_dependencies(cleave_assets cleave_music)

# The tools' tests call the planner and the chart writer themselves and run chartcheck.
if(TARGET tests_tools)
  target_sources(tests_tools PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/songsynth/song_clips.cpp ${CMAKE_SOURCE_DIR}/tools/songsynth/synth.cpp
    ${CMAKE_SOURCE_DIR}/tools/chartgen/chart_writer.cpp ${CMAKE_SOURCE_DIR}/tools/chartgen/chart_shapes.cpp)
  target_include_directories(tests_tools PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  add_dependencies(tests_tools chartcheck)
  add_dependencies(tests_tools songimport)
endif()

# The sample song folder (assets/songs/glasswork): its clip follows the Normal chart, whose arrivals
# include every Easy one, so both difficulties hear their cubes land on accents.
set(CLEAVE_SAMPLE_SONG ${CMAKE_SOURCE_DIR}/assets/songs/glasswork)
set(CLEAVE_SAMPLE_MUSIC ${CLEAVE_ASSETS_BUILD_DIR}/songs/glasswork/music.wav)
add_custom_command(
  OUTPUT ${CLEAVE_SAMPLE_MUSIC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CLEAVE_ASSETS_BUILD_DIR}/songs/glasswork
  COMMAND songsynth --chart ${CLEAVE_SAMPLE_SONG}/normal.csv --delay 1 --bpm 120 --key 62 --major --style 2
          --seed 5 --out ${CLEAVE_SAMPLE_MUSIC}
  DEPENDS ${CLEAVE_SAMPLE_SONG}/normal.csv ${CLEAVE_SONGSYNTH_SOURCES}
  COMMENT "Making the sample song's music"
  VERBATIM)
add_custom_target(cleave_sample_song ALL DEPENDS ${CLEAVE_SAMPLE_MUSIC})
add_dependencies(cleave_assets cleave_sample_song)
