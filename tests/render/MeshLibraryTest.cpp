/*
 * Checks how a MeshLibrary finds meshes by name and how their text files are read and refused. The
 * library tests point the asset root at a scratch folder, write mesh files into it and ask a fresh
 * library for them, while the float test goes from FormatMesh to ParseMesh in memory. The asset
 * root and the log ring are shared by the whole program, so the folder object must be alive
 * whenever a library is asked.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Meshes.h"
#include "support/TestFolder.h"

namespace {
// Points the asset root at a folder of the test's own and puts the old root back after.
class MeshFolder {
public:
    // Members are initialised in declaration order and before the body runs, so `previous` holds
    // the old root by the time SetRoot replaces it.
    MeshFolder() : root(FreshTestFolder("meshes")), previous(AssetRoot::Root()) {
        std::filesystem::create_directories(root + "/meshes");
        AssetRoot::SetRoot(root);
        // The bad-file test counts logged errors, so each folder starts from an empty ring.
        Log::ClearRing();
    }
    ~MeshFolder() { AssetRoot::SetRoot(previous); }
    // A copy would put the old root back when it died, while the first object still needs its own.
    MeshFolder(const MeshFolder&) = delete;
    MeshFolder& operator=(const MeshFolder&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        // Binary mode keeps every line end a single byte. The temporary stream closes at the end
        // of the statement, so the file is complete before a Find reads it.
        std::ofstream(root + "/" + relative, std::ios::binary) << text;
    }
    [[nodiscard]] std::string PathOf(const std::string& relative) const { return root + "/" + relative; }

private:
    std::string root;
    std::string previous;
};

// Compares the bytes, because == would take 0.0 and -0.0 for the same float.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string TriangleFile(const std::string& lastIndex) {
    return "mesh 1\nvertices 3\n"
           "0x0p+0 0x0p+0 0x0p+0 0x0p+0 0x0p+0 0x1p+0 0x1p+0 0x1p+0 0x1p+0\n"
           "0x1p+0 0x0p+0 0x0p+0 0x0p+0 0x0p+0 0x1p+0 0x1p+0 0x1p+0 0x1p+0\n"
           "0x0p+0 0x1p+0 0x0p+0 0x0p+0 0x0p+0 0x1p+0 0x1p+0 0x1p+0 0x1p+0\n"
           "triangles 1\n0 1 " +
           lastIndex + "\n";
}
}  // namespace

TEST(MeshLibrary, MakesThePrimitivesAndReadsEveryOtherMeshFromTheAssetsFolder) {
    const MeshFolder folder;
    MeshLibrary library;
    // The folder holds no mesh files yet, so these names can only be met by meshes made in code.
    for (const char* primitive : {"box", "sphere", "cylinder", "capsule", "plane", "torus"}) {
        SCOPED_TRACE(primitive);
        const MeshData* mesh = library.Find(primitive);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->TriangleCount(), 0);
    }
    EXPECT_EQ(library.Find("kite"), nullptr) << "no file yet";

    folder.Write("meshes/wedge.mesh", TriangleFile("2"));
    const MeshData* wedge = library.Find("wedge");
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(wedge->name, "wedge");
    EXPECT_EQ(wedge->TriangleCount(), 1);
    EXPECT_EQ(wedge->id, static_cast<int>(library.All().size()) - 1) << "an id is the mesh's place";
    // The corners are (0, 0, 0), (1, 0, 0) and (0, 1, 0), so the largest x and y are 1 and the
    // largest z is 0.
    EXPECT_EQ(wedge->boundsMax, glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(library.Find("wedge"), wedge) << "read once";
}

TEST(MeshLibrary, AFileHoldsExactlyTheFloatsItsGeneratorMade) {
    MeshData made;
    MeshBuilder builder(made);
    // Values such as 0.1 and 0.33 have no exact binary form, so a text format that rounded them
    // would show up here.
    builder.Sphere({0.1f, -0.3f, 0.7f}, {0.33f, 0.5f, 0.21f}, {0.9f, 0.2f, 0.4f}, 13, 7);
    builder.Cylinder({0, 0, 0}, 2, 0.14f, 0.0f, 0.35f, 0.7f, {0.95f, 0.25f, 0.2f}, 12);
    const Result<MeshData> read = ParseMesh(FormatMesh(made), "made.mesh");
    ASSERT_TRUE(read) << read.Error();
    // Fatal on a mismatch, because the loop below indexes both vertex lists with one counter.
    ASSERT_EQ(read->vertices.size(), made.vertices.size());
    EXPECT_EQ(read->indices, made.indices);
    for (std::size_t i = 0; i < made.vertices.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            ASSERT_TRUE(SameBits(read->vertices[i].position[c], made.vertices[i].position[c])) << i;
            ASSERT_TRUE(SameBits(read->vertices[i].normal[c], made.vertices[i].normal[c])) << i;
            ASSERT_TRUE(SameBits(read->vertices[i].color[c], made.vertices[i].color[c])) << i;
        }
    }
}

TEST(MeshLibrary, ABadFileIsRefusedWithItsLineAndLoggedOnce) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // after "<file>:"
    };
    const Case cases[] = {
        {"empty", "", "1: expected the header \"mesh 1\""},
        {"another format", "mesh 2\n", "1: expected the header \"mesh 1\""},
        {"no vertex count", "mesh 1\nvertices lots\n", "2: expected \"vertices N\" with N at most 4194304"},
        {"a count too large to hold", "mesh 1\nvertices 99999999\n",
         "2: expected \"vertices N\" with N at most 4194304"},
        {"a short vertex", "mesh 1\nvertices 1\n0x0p+0 0x0p+0\ntriangles 0\n",
         "4: expected a vertex of nine finite numbers"},
        {"not a number", "mesh 1\nvertices 1\n0 0 0 0 0 nan 0 0 0\n",
         "3: expected a vertex of nine finite numbers"},
        {"an index past the vertices", TriangleFile("3"), "7: expected a vertex index below 3"},
        {"a negative index", TriangleFile("-1"), "7: expected a vertex index below 3"},
        {"a missing index", TriangleFile(""), "8: expected a vertex index below 3"},
        {"text after the end", TriangleFile("2") + "0 1 2\n", "8: unexpected text after the last triangle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and a new library for each case, so neither a remembered name nor an
        // earlier error can affect the count.
        const MeshFolder folder;
        folder.Write("meshes/bad.mesh", c.text);
        MeshLibrary library;
        EXPECT_EQ(library.Find("bad"), nullptr);
        EXPECT_EQ(library.Find("bad"), nullptr);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, folder.PathOf("meshes/bad.mesh") + ":" + c.error))
            << (Log::Recent().empty() ? std::string("nothing logged") : Log::Recent().back().message);
        EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u) << "a name that failed is not read again";
    }
}

TEST(MeshLibrary, ANameIsAFileNameAndNeverReachesOutsideTheMeshesFolder) {
    const MeshFolder folder;
    // A valid mesh just where "../wedge" would lead, so a null result means the name was refused
    // and not that the file was absent.
    folder.Write("wedge.mesh", TriangleFile("2"));
    folder.Write("meshes/wedge.mesh", TriangleFile("2"));
    MeshLibrary library;
    for (const char* name : {"../wedge", "sub/wedge", "..", ".wedge", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(library.Find(name), nullptr);
    }
    EXPECT_NE(library.Find("wedge"), nullptr);
}
