// csv_loader.h: CSVLoader, the chart runner for a chart file (format in csv_chart.h, docs/charts.md).
// LoadCSV reads FilePass once, in onCreate, through the text resources (relative to the assets root);
// each fixed step then makes one pass over the rows in file order and fires every row that is due
// and whose num equals Count: cube 1, flame 1, cube 2, flame 2 … at (x, y, z1) and (x, y, z2).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/prefab.h"
#include "stage/csv_chart.h"

class CSVLoader : public Component {
public:
    std::vector<CsvRow> csvDatas;   // the playable rows, parsed once
    Prefab MusicCube;
    Prefab Flame;
    std::string FilePass;           // relative to Root
    std::filesystem::path Root;     // empty: the assets root (a song folder in the data directory sets it)
    float TimeOut = 0;
    float TimeElapsed = 0;
    float timing = 0, num = 0;      // the row under examination
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    float z1 = 70;                  // cube depth
    float z2 = 55;                  // flame depth
    std::int32_t Count = 1;

    // Loads FilePass into csvDatas; once only. A missing, refused or non-text file, a malformed row
    // and rows that can never play each write one "csv:" line naming the file.
    void LoadCSV();

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedStep() override;

private:
    void spawnCell(float x, float y);
    bool loaded_ = false;
};
