#include "stage/csv_loader.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/log/trace.h"
#include "platform/store/text_resources.h"

void CSVLoader::onCreate() { LoadCSV(); }

void CSVLoader::LoadCSV() {
    if (loaded_) return;
    loaded_ = true;
    const Engine* engine = Engine::current();
    const std::filesystem::path root = !Root.empty() ? Root : engine ? engine->config().assetsRoot : std::filesystem::path();
    const TextLoad load = TextResources(root).load(FilePass);
    if (!load.ok()) {
        Log::line("csv: " + FilePass + ": " + load.message + "; the stage plays without notes");
        return;
    }
    CsvChart chart = parseCsvChart(load.text);
    // Reported once, here: the rows that play are the same whether the fault is named once or at
    // every step, and a line per step would bury the log.
    if (chart.malformed) Log::line(csvMalformedMessage(FilePass, *chart.malformed));
    const std::string warning = csvLossWarning(FilePass, analyzeCsvChart(chart));
    if (!warning.empty()) Log::line(warning);
    csvDatas = std::move(chart.rows);
}

void CSVLoader::onStart() {
    Trace::event("runner").kv("class", "CSVLoader").kv("TimeOut", Trace::shortFloat(TimeOut))
        .kv("file", Trace::percentEncode(FilePass));
}

void CSVLoader::spawnCell(float x, float y) {
    spawnField(MusicCube, "MusicCube", {x, y, z1}, identityRotation());
    spawnField(Flame, "Flame", {x, y, z2}, identityRotation());
}

void CSVLoader::onFixedStep() {
    TimeElapsed += Time::deltaTime();
    // One pass in file order. Count moves on as rows fire, so rows listed in ascending num all fire
    // in one step while a row listed before its predecessor waits for the next pass; a repeated num
    // fires only for the first row to fall due. Nothing is dropped at load: the pass decides.
    for (const CsvRow& row : csvDatas) {
        timing = row.timing;
        num = row.num;
        x1 = row.x1, y1 = row.y1, x2 = row.x2, y2 = row.y2;
        x3 = row.x3, y3 = row.y3, x4 = row.x4, y4 = row.y4;
        if (!(TimeElapsed >= TimeOut * timing) || num != static_cast<float>(Count)) continue;
        const int cells = row.cellCount();
        spawnCell(x1, y1);
        if (cells >= 2) spawnCell(x2, y2);
        if (cells >= 3) spawnCell(x3, y3);
        if (cells >= 4) spawnCell(x4, y4);
        Count += 1;
    }
}
