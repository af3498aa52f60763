/*
 * Checks how Registry decides whether a path names a spatial file. IsSpatialJsonFile reads the
 * start of a file and looks for a known type name there, and the first test expects IsSpatialFile
 * to give the same answer for those .json files. Other files are decided by extension alone,
 * except .tab, which also needs a .dat file beside it. Each test builds its inputs in a temporary
 * folder held by the SpatialFiles fixture: Write creates a file there, while PathOf only names a
 * path and creates nothing.
 */
#include "velconnect/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {
class SpatialFiles : public ::testing::Test {
protected:
    // Writes `bytes` to a file of that name in the test's folder and returns its path.
    TString Write(const char* name, const std::string& bytes) {
        // The path is returned even when the open fails; the EXPECT records the failure but lets
        // the test go on.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    TString PathOf(const char* name) const { return m_dir.filePath(name); }

private:
    // QTemporaryDir removes the folder and everything written into it when the fixture is
    // destroyed.
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(SpatialFiles, JsonProbeReadsTheTypeInTheFirst30Bytes) {
    const struct {
        const char* name;
        std::string content;
        bool spatial;
    } cases[] = {
        {"multi.json", R"({"type":"MultiPolygon","coordinates":[]})", true},
        {"topo.json", R"({"type":"Topology","objects":{}})", true},
        {"features.json", "  \n{\"type\":\"FeatureCollection\",\"features\":[]}", true},
        {"blank.json", R"({"type": "FeatureCollection","features":[]})", false},
        {"late.json", R"({"name":"a long name first....","type":"Feature"})", false},
        {"other.json", R"({"type":"Catalog"})", false},
        {"lowercase.json", R"({"type":"point"})", false},
        {"polygon.json", R"({"type":"Polygon","coordinates":[]})", true},
        {"empty.json", "", false},
        {"bom.json", "\xEF\xBB\xBF{\"type\":\"Point\"}", true},
    };
    // The expectations show the rules: leading whitespace is allowed, a space after the colon is
    // not, type names are case-sensitive, and a type key that starts past byte 30 is not found.
    for (const auto& c : cases) {
        const TString path = Write(c.name, c.content);
        EXPECT_EQ(Connect::Registry::IsSpatialJsonFile(path), c.spatial) << c.name;
        EXPECT_EQ(Connect::Registry::IsSpatialFile(path), c.spatial) << c.name;
    }
    // Exactly at the boundary: the type name's closing quote is the 30th byte, then one byte later.
    const std::string edge = std::string(13, ' ') + R"({"type":"Feature"})";
    // 13 spaces put '{' at index 13, so "Feature" starts at index 22 and its closing quote is at
    // 22 + 7 = 29, the 30th byte; one more leading space moves it to the 31st byte.
    ASSERT_EQ(edge.find("Feature\"") + 7, 29u);
    EXPECT_TRUE(Connect::Registry::IsSpatialJsonFile(Write("edge.json", edge)));
    EXPECT_FALSE(Connect::Registry::IsSpatialJsonFile(Write("past.json", " " + edge)));
}

TEST_F(SpatialFiles, UnreadableFilesAreNotSpatial) {
    // A missing file, an empty path, a folder, a FIFO and a path holding a NUL character all count
    // as not spatial.
    EXPECT_FALSE(Connect::Registry::IsSpatialJsonFile(PathOf("missing.json")));
    EXPECT_FALSE(Connect::Registry::IsSpatialJsonFile(""));
    ASSERT_TRUE(QDir(PathOf("")).mkdir("folder.json"));
    EXPECT_FALSE(Connect::Registry::IsSpatialJsonFile(PathOf("folder.json")));
    // A FIFO would block a plain open until a writer comes.
    ASSERT_EQ(::mkfifo(PathOf("pipe.json").toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(Connect::Registry::IsSpatialJsonFile(PathOf("pipe.json")));
    EXPECT_FALSE(Connect::Registry::IsSpatialJsonFile(TString(QString::fromUtf8("nul\0.json", 9))));
}

TEST_F(SpatialFiles, ExtensionsDecideAndMapInfoNeedsACompanion) {
    // roads.shp is never written, so only the name is looked at.
    EXPECT_TRUE(Connect::Registry::IsSpatialFile(PathOf("roads.shp"))); // the extension alone decides
    EXPECT_TRUE(Connect::Registry::IsSpatialFile("C:\\maps\\roads.gpkg"));
    // Extensions are matched case-sensitively: .SHP is not recognised.
    EXPECT_FALSE(Connect::Registry::IsSpatialFile(PathOf("roads.SHP")));
    EXPECT_FALSE(Connect::Registry::IsSpatialFile(PathOf("roads.csv")));
    EXPECT_FALSE(Connect::Registry::IsSpatialFile(PathOf("roads")));

    const TString table = Write("parcels.tab", "tab-separated\ttext\n");
    // A .tab file alone is not spatial, whatever its content.
    EXPECT_FALSE(Connect::Registry::IsSpatialFile(table));
    ASSERT_TRUE(QDir(PathOf("")).mkdir("parcels.map")); // a folder is not a companion file
    EXPECT_FALSE(Connect::Registry::IsSpatialFile(table));
    // An empty .dat file beside it is enough to make the .tab file spatial.
    Write("parcels.dat", "");
    EXPECT_TRUE(Connect::Registry::IsSpatialFile(table));
}
