// The meshcut tool, run as a program: its output line, the files it writes, and what it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/cut_checks.h"

namespace {

namespace fs = std::filesystem;

// Corners at ±0.5 give volume 1 around the origin. Faces count vertices from 1, and the six quads
// make 12 triangles. The o, s and usemtl lines are there to be read past without changing the
// mesh.
const char* const cubeObj =
    "# unit cube\no cube\n"
    "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
    "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
    "s off\nusemtl none\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// As long as no normal exit is seen the code stays -1, which no test here expects.
struct ToolRun {
    int code = -1;
    std::string out, err;
};

// One flat scratch folder serves as the tool's working folder, so inputs, outputs and messages use
// bare file names, and whatever the tool leaves behind shows up in written().
class Meshcut : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("meshcut_test_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        write("cube.obj", cubeObj);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces an earlier file of the same name, which lets the refusal cases reuse bad.obj.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    ToolRun run(const std::string& args) {
        const fs::path tool = fs::path(CLEAVE_BINARY_DIR) / "meshcut";
        EXPECT_TRUE(fs::exists(tool)) << tool << " is missing: build the meshcut target";
        // `args` goes to the shell unquoted, so it may hold further commands after a semicolon;
        // the redirections then apply to the last of them, and its exit code is the one returned.
        const std::string command = "cd '" + dir.string() + "' && '" + tool.string() + "' " + args + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        ToolRun r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read(dir / "out.txt");
        r.err = read(dir / "err.txt");
        // The captured output lies in the same folder as the pieces and has to go, or written()
        // would list it as something the tool wrote.
        fs::remove(dir / "out.txt");
        fs::remove(dir / "err.txt");
        return r;
    }

    // A missing file reads as empty text, so readPiece turns a piece that was not written into an
    // empty mesh, which the index count and volume checks catch.
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The files in the folder besides the inputs: what the tool left behind.
    std::vector<std::string> written() const {
        // The order of a directory listing is unspecified, so the tests compare the count or a
        // list of one name. Subfolders are listed too.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "cube.obj" && e.path().filename() != "bad.obj") names.push_back(e.path().filename().string());
        return names;
    }

    // The written pieces are plain: v lines and f a/a/a lines.
    MeshArrays readPiece(const std::string& name) const {
        MeshArrays mesh;
        std::istringstream in(read(dir / name));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string key;
            fields >> key;
            if (key == "v") {
                Vector3 v;
                fields >> v.x >> v.y >> v.z;
                mesh.vertices.push_back(v);
            } else if (key == "f") {
                // stoul stops at the first slash, so "7/7/7" gives 7, and taking off 1 turns the
                // file's count from 1 into an index from 0. Corners are appended as they come, so
                // a face must have exactly three.
                std::string corner;
                while (fields >> corner) mesh.indices.push_back(static_cast<std::uint32_t>(std::stoul(corner) - 1));
            }
        }
        return mesh;
    }

    fs::path dir;
};

TEST_F(Meshcut, CutsTheUnitCubeAtXZeroIntoTwoClosedPieces) {
    const ToolRun r = run("cube.obj --plane 1 0 0 0 --pos a.obj --neg b.obj");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "plane=1.00000,0.00000,0.00000,0.00000 pos_tris=12 neg_tris=12\n");
    for (const char* name : {"a.obj", "b.obj"}) {
        const MeshArrays piece = readPiece(name);
        // Half a cube is a box: six rectangular faces, the cut one included, at two triangles each
        // make 12 triangles and 36 indices.
        EXPECT_EQ(piece.indices.size(), 36u) << name;
        EXPECT_EQ(closednessProblem(piece), "") << name;
        // The volume is signed, so asking for +0.5 from both pieces checks the direction of their
        // faces as well as their size.
        EXPECT_NEAR(signedVolume(piece), 0.5, 1e-6) << name;
    }
    // Just the two pieces may remain, with no temporary file beside them.
    EXPECT_EQ(written().size(), 2u);
}

TEST_F(Meshcut, PrintsTheNormalisedPlaneAndTakesNegativeNumbersAsValues) {
    struct Case { const char* plane; const char* line; };
    // All four numbers are divided by the normal's length: -2 0 0 -0.5 has length 2 and becomes -1
    // 0 0 -0.25, the plane x = -0.25. Each plane still crosses the cube parallel to a face, so
    // both pieces stay boxes of 12 triangles.
    const Case cases[] = {
        {"2 0 0 0", "plane=1.00000,0.00000,0.00000,0.00000 pos_tris=12 neg_tris=12\n"},
        {"-2 0 0 -0.5", "plane=-1.00000,0.00000,0.00000,-0.25000 pos_tris=12 neg_tris=12\n"},
        {"0 -3 0 0", "plane=0.00000,-1.00000,0.00000,0.00000 pos_tris=12 neg_tris=12\n"},
    };
    for (const Case& c : cases) {
        // No output file is named, so the run just prints the plane and the counts.
        const ToolRun r = run(std::string("cube.obj --plane ") + c.plane);
        EXPECT_EQ(r.code, 0) << c.plane << ": " << r.err;
        EXPECT_EQ(r.out, c.line) << c.plane;
    }
}

// Negative indices count back from the last vertex: with eight read, -4 -3 -2 -1 is the face 5 6 7
// 8. The triangles 1 2 6 and 1 6 5 together replace the quad 1 2 6 5.
TEST_F(Meshcut, ReadsEveryCornerFormNegativeIndicesAndPolygons) {
    // The cube again: a quad with v/vt/vn corners, quads with v//vn and negative indices, triangles
    // with v/vt. The same cut gives the same counts and closed pieces.
    write("forms.obj",
          "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
          "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
          "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\nvn 0 0 1\n"
          "f 1/1/1 4/4/1 3/3/1 2/2/1\nf -4//-1 -3//-1 -2//-1 -1//-1\n"
          "f 1/1 2/2 6/3\nf 1/1 6/3 5/4\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
    const ToolRun r = run("forms.obj --plane 1 0 0 0 --pos a.obj --neg b.obj");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "plane=1.00000,0.00000,0.00000,0.00000 pos_tris=12 neg_tris=12\n");
    EXPECT_EQ(closednessProblem(readPiece("a.obj")), "");
    EXPECT_EQ(closednessProblem(readPiece("b.obj")), "");
}

TEST_F(Meshcut, RefusesBadInputWithExitTwoAMessageAndNoFiles) {
    struct Case { const char* name; const char* obj; const char* args; const char* message; };
    // Cases with an empty obj text use cube.obj or a file that does not exist. For the cube, x - 2
    // runs from -2.5 to -1.5, so all of it is negative; x + 0.5 runs from 0 to 1, so a plane that
    // merely touches a face cuts nothing off.
    const Case cases[] = {
        {"bad number", "v 0 0 0\nv 1 0 0\nv 0 1 zero\nf 1 2 3\n", "bad.obj --plane 1 0 0 0 --pos a.obj --neg b.obj", "bad.obj line 3"},
        {"index 0", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "bad.obj --plane 1 0 0 0 --pos a.obj --neg b.obj", "bad.obj line 4"},
        {"index out of range", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "bad.obj --plane 1 0 0 0 --pos a.obj --neg b.obj", "bad.obj line 4"},
        {"two corners", "v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj --plane 1 0 0 0 --pos a.obj --neg b.obj", "bad.obj line 3"},
        {"infinite value", "v 0 0 0\nv 1 0 inf\nv 0 1 0\nf 1 2 3\n", "bad.obj --plane 1 0 0 0 --pos a.obj --neg b.obj", "bad.obj line 2"},
        {"no faces", "v 0 0 0\n", "bad.obj --plane 1 0 0 0 --pos a.obj --neg b.obj", "bad.obj: no faces"},
        {"unreadable", "", "missing.obj --plane 1 0 0 0 --pos a.obj", "missing.obj"},
        {"zero normal", "", "cube.obj --plane 0 0 0 1 --pos a.obj", "--plane 0 0 0 1"},
        {"plane that misses", "", "cube.obj --plane 1 0 0 -2 --pos a.obj --neg b.obj", "all 12 triangles lie on its negative side"},
        {"plane on a face", "", "cube.obj --plane 1 0 0 0.5 --pos a.obj --neg b.obj", "all 12 triangles lie on its positive side"},
        {"unwritable output", "", "cube.obj --plane 1 0 0 0 --pos a.obj --neg no/such/folder/b.obj", "no/such/folder/b.obj"},
        {"one file for both pieces", "", "cube.obj --plane 1 0 0 0 --pos a.obj --neg a.obj", "both name a.obj"},
        {"one file under two names", "", "cube.obj --plane 1 0 0 0 --pos a.obj --neg ./a.obj", "both name a.obj"},
        // The second output cannot be replaced: the first must not have been written either.
        {"an output that is a folder", "", "cube.obj --plane 1 0 0 0 --pos a.obj --neg folder", "folder is a folder"},
        {"a normal too large to normalise", "", "cube.obj --plane 1e300 1e300 0 0 --pos a.obj", "the plane is degenerate"},
        {"zero scale", "", "cube.obj --plane 1 0 0 0 --scale 0 --pos a.obj", "--scale must be"},
        {"infinite position", "", "cube.obj --plane 1 0 0 0 --at 0 inf 0 --pos a.obj", "--at and --euler"},
    };
    // One case names this folder as an output. It is there for the whole loop, so written() is
    // expected to list it in each case.
    fs::create_directory(dir / "folder");
    for (const Case& c : cases) {
        write("bad.obj", c.obj);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // Several cases pair a usable a.obj with a second output that fails, so this shows that
        // neither piece is written unless both can be.
        EXPECT_EQ(written(), std::vector<std::string>{"folder"}) << c.name;
        // The folder must stay empty too, since a file moved onto it could end up inside.
        EXPECT_TRUE(fs::is_empty(dir / "folder")) << c.name;
    }
}

TEST_F(Meshcut, WritesThePiecesWithTheModeTheUmaskGives) {
    // The semicolons make this three commands in one shell: a cut under the runner's umask, the
    // change to 077, and a second cut. The code and output in `r` are those of the second cut; the
    // first is judged by the modes of its files.
    const ToolRun r = run("cube.obj --plane 1 0 0 0 --pos a.obj --neg b.obj; umask 077; '" +
                          (fs::path(CLEAVE_BINARY_DIR) / "meshcut").string() + "' cube.obj --plane 1 0 0 0 --pos c.obj");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto mode = [&](const char* name) { return fs::status(dir / name).permissions() & fs::perms::all; };
    // The test runner's own umask decides the first two; 077 the third.
    const mode_t mask = umask(0);
    // The umask can be read just by setting it, so the call above left it at 0 and this one puts
    // the old value back.
    umask(mask);
    // New files ask for 0666 and lose the mask's bits: a umask of 022 gives 0644, and 077 gives
    // the 0600 expected of c.obj.
    EXPECT_EQ(static_cast<mode_t>(mode("a.obj")), static_cast<mode_t>(0666 & ~mask));
    EXPECT_EQ(mode("b.obj"), mode("a.obj"));
    EXPECT_EQ(mode("c.obj"), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Meshcut, CutsAPosedObjectByAWorldPlaneAndWritesItsLocalPieces) {
    // The game's cube: at depth 55, a quarter unit, turned. The world plane z = 55 passes its centre.
    const ToolRun r = run("cube.obj --plane 0 0 1 -55 --at 1 2 55 --euler 0 0 45 --scale 0.25 --pos a.obj --neg b.obj --repeat 5");
    ASSERT_EQ(r.code, 0) << r.err;
    // --repeat adds a line of timings that differ from run to run, so the first line is compared
    // exactly and the timing line is searched for its labels.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "plane=0.00000,0.00000,1.00000,-55.00000 pos_tris=12 neg_tris=12");
    EXPECT_NE(r.out.find("\ncut_us min="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" median="), std::string::npos) << r.out;
    for (const char* name : {"a.obj", "b.obj"}) {
        const MeshArrays piece = readPiece(name);
        EXPECT_EQ(closednessProblem(piece), "") << name;
        // A plane through the centre halves the cube however it is turned. At scale 0.25 half the
        // cube measures 0.0078125 in world units, so 0.5 shows that the pieces were written
        // unscaled.
        EXPECT_NEAR(signedVolume(piece), 0.5, 1e-5) << name;   // in the cube's own units
    }
}

}  // namespace
