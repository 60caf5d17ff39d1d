// Data files that would exhaust the loader (deep nesting, endless or huge files) or that the
// JSON library rejects (numbers beyond a double) fail as LoadError naming the file and path.

#include "Engine/JsonFile.h"
#include "Engine/LoadError.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/SceneLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace Engine;

namespace {

// `depth` objects, each the only child of the one before.
std::string NestedObjects(std::size_t depth) {
    // All objects are opened first and then closed, so a depth of 2 gives
    // {"name":"N","children":[{"name":"N","children":[]}]}. The first "]}" in the text therefore
    // closes the innermost object, and text inserted there becomes its only child; the template
    // tests rely on this.
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += R"({"name":"N","children":[)";
    for (std::size_t i = 0; i < depth; ++i)
        text += "]}";
    return text;
}

// The pointer of the object `depth` levels down ("/children/0" repeated).
std::string NestedPointer(std::size_t depth) {
    // A depth of 2 gives "/children/0/children/0", and 0 gives an empty string.
    std::string pointer;
    for (std::size_t i = 0; i < depth; ++i)
        pointer += "/children/0";
    return pointer;
}

// Runs load and returns the message of its LoadError. Another type of exception passes through and
// fails the test; a load that succeeds gives "no error", which then shows up in the failed
// comparison.
template <class F>
std::string ErrorOf(F&& load) {
    try {
        load();
    } catch (const LoadError& e) {
        return e.what();
    }
    return "no error";
}

class LoadBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture running side by side do
        // not share a folder.
        dir = std::filesystem::temp_directory_path() /
              ("load-bounds-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The root is set for the whole process and would otherwise still point at the folder
        // removed next.
        Resources::SetAssetsRoot({});
        std::filesystem::remove_all(dir);
    }
    // The name may contain folders, as in "Resources/Big.json", since they are created first. The
    // stream is a temporary, so the file is closed and complete when the path is returned.
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The name "bad.json" only labels the messages; the text is passed in directly and no such
    // file is written.
    std::string SceneError(const std::string& text) {
        return ErrorOf([&] { SceneLoader(scene, dir).LoadSceneText(text, "bad.json"); });
    }

    std::filesystem::path dir;
    Scene scene;
};

// The path is a JSON pointer to the value that failed, with indexes from 0, so the second number
// of a position is /1. Inside a key "/" is written as ~1 and "~" as ~0, which turns a/b~c into
// a~1b~0c. The trailing comma belongs to no value, so its path stops at the object.
TEST_F(LoadBoundsTest, MalformedTextNamesTheFileAndThePathWhereItWentWrong) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {R"({"children":[{"transform":{"position":[0, 1e400, 0]}}]})",
         "bad.json: /children/0/transform/position/1: not valid JSON: number overflow parsing "
         "'1e400'"},
        {R"({"children":[{"m_amount": -1e400}]})",
         "bad.json: /children/0/m_amount: not valid JSON: number overflow"},
        {R"({"children":[{"name": "A"}, {"name": nope}]})",
         "bad.json: /children/1/name: not valid JSON: parse error at line 1, column 39"},
        {R"({"children":[{"name": "A",}]})", "bad.json: /children/0: not valid JSON"},
        {R"({"a/b~c": [1e999]})", "bad.json: /a~1b~0c/0: not valid JSON: number overflow"},
        {"", "bad.json: /: not valid JSON"},
    };
    for (const auto& c : cases) {
        // Looking backwards from position 0 can only match at the very start, so this compares the
        // beginning of the message and leaves the rest of its wording open.
        const std::string err = SceneError(c.text);
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << c.text << "\n  gave: " << err;
    }
    // A failed load must not leave objects in the scene.
    EXPECT_TRUE(scene.roots().empty());
}

TEST_F(LoadBoundsTest, JsonNestingIsBounded) {
    // Arrays within the bound parse; one level more fails where it starts.
    const auto arrays = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
    EXPECT_NO_THROW(ParseJson(arrays(kMaxJsonDepth), "deep.json"));
    const std::string err = ErrorOf([&] { ParseJson(arrays(kMaxJsonDepth + 1), "deep.json"); });
    EXPECT_EQ(err.rfind("deep.json: /0/0/", 0), 0u) << err;
    EXPECT_NE(err.find("nested deeper than 256 levels"), std::string::npos) << err;

    // The shape that overflowed the recursive loader's stack.
    const std::string deep = R"({"children":[)" + NestedObjects(15000) + "]}";
    // Each object takes two JSON levels, itself and its children array, so this text passes 256
    // long before its end. The message is the one about JSON levels, so parsing stops it before
    // the object bound comes into play.
    EXPECT_NE(SceneError(deep).find("nested deeper than 256 levels"), std::string::npos);
    EXPECT_TRUE(scene.roots().empty());
}

TEST_F(LoadBoundsTest, ObjectNestingIsBoundedTemplatesIncluded) {
    const auto sceneOf = [](const std::string& root) { return R"({"children":[)" + root + "]}"; };
    // 64 objects in their wrapper take 2 + 64 * 2 = 130 JSON levels, well within 256, so this test
    // meets the object bound alone.
    SceneLoader(scene, dir).LoadSceneText(sceneOf(NestedObjects(kMaxObjectDepth)), "ok.json");
    ASSERT_EQ(scene.roots().size(), 1u);

    Scene other;
    const std::string err = ErrorOf([&] {
        SceneLoader(other, dir)
            .LoadSceneText(sceneOf(NestedObjects(kMaxObjectDepth + 1)), "bad.json");
    });
    // The outermost braces are the file and not an object, so the first /children/0 is level 1 and
    // the 65th object has 65 repeats.
    EXPECT_EQ(err, "bad.json: " + NestedPointer(kMaxObjectDepth + 1) +
                       ": objects nested deeper than 64 levels (templates' objects included)");

    // A template 40 deep instantiated 30 deep: each file alone is within the bound. Loaded
    // there, the template fails at its 36th level; loaded before, its instance fails.
    Write("Tower.json", NestedObjects(40));
    // 29 objects with the instance inside the innermost put the instance at level 30.
    std::string text = NestedObjects(29);
    text.insert(text.find("]}"), R"({"template":"Tower"})");
    const std::string tooDeep = ": objects nested deeper than 64 levels";
    const std::string nested =
        ErrorOf([&] { SceneLoader(other, dir).LoadSceneText(sceneOf(text), "bad.json"); });
    // The template's root takes the instance's own level, so its 35th object lands on 30 + 35 - 1
    // = 64 and its 36th on 65. A root has an empty pointer, which leaves 35 repeats for the 36th.
    EXPECT_EQ(nested.rfind((dir / "Tower.json").string() + ": " + NestedPointer(35) + tooDeep, 0),
              0u)
        << nested;
    SceneLoader loader(other, dir);
    // Alone the template is only 40 levels deep and loads. The loader then has it already, so the
    // same scene text fails at the instance in bad.json and not inside Tower.json.
    loader.GetTemplate("Tower");
    const std::string cached = ErrorOf([&] { loader.LoadSceneText(sceneOf(text), "bad.json"); });
    EXPECT_EQ(cached.rfind("bad.json: " + NestedPointer(30) + "/template" + tooDeep, 0), 0u)
        << cached;
    // Now the instance is at level 25 and the deepest object at 64, exactly on the bound.
    text = NestedObjects(24);
    text.insert(text.find("]}"), R"({"template":"Tower"})");
    EXPECT_EQ(loader.LoadSceneText(sceneOf(text), "fits.json").size(), 1u) << "25 + 40 - 1 levels";
    EXPECT_EQ(other.roots().size(), 1u) << "only the scene that fits";

    // Templates whose root is an instance of the next one add no object level.
    for (int i = 0; i < 70; ++i)
        Write("Chain" + std::to_string(i) + ".json",
              R"({"template":"Chain)" + std::to_string(i + 1) + R"("})");
    // Ends the chain with a real file, so a loader without a bound would succeed here and not fail
    // on a missing template.
    Write("Chain70.json", "{}");
    // Chain0 is the first level, so Chain63 is the 64th and Chain64 the first one too many.
    EXPECT_EQ(ErrorOf([&] { loader.GetTemplate("Chain0"); }),
              (dir / "Chain64.json").string() + ": /: templates nested deeper than 64 levels");
}

TEST_F(LoadBoundsTest, FileReadsAreBounded) {
    std::string why;
    // Only regular files are read: a device has no end, a FIFO may never be written.
    EXPECT_FALSE(Resources::ReadFile("/dev/zero", &why, 1000));
    EXPECT_EQ(why, "is not a regular file");
    // A file that could not be read has no place inside it to name, so the path is just "/".
    EXPECT_EQ(ErrorOf([&] { SceneLoader(scene, dir).LoadScene("/dev/zero"); }),
              "/dev/zero: /: is not a regular file");
    const auto fifo = dir / "fifo.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so a break in this rule
    // would show as a test that hangs.
    EXPECT_FALSE(Resources::ReadFile(fifo, &why)) << "a FIFO without a writer is not waited on";
    EXPECT_EQ(why, "is not a regular file");

    // Exactly ten bytes, the space included: a limit of 10 still lets the file through and 9 does
    // not.
    const auto file = Write("ten.json", "[1,2,3,4 ]");
    EXPECT_EQ(Resources::ReadFile(file, &why, 10), "[1,2,3,4 ]");
    EXPECT_FALSE(Resources::ReadFile(file, &why, 9));
    EXPECT_EQ(why, "larger than 9 bytes");
    EXPECT_FALSE(Resources::ReadFile(dir, &why));
    EXPECT_EQ(why, "is a folder");
    EXPECT_FALSE(Resources::ReadFile(dir / "none.json", &why));
    EXPECT_EQ(why, "cannot be read");

    // A template that cannot be used says why; a missing one says that it is missing.
    std::filesystem::create_directories(dir / "Folder.json");
    EXPECT_EQ(ErrorOf([&] { SceneLoader(scene, dir).GetTemplate("Folder"); }),
              (dir / "Folder.json").string() + ": /: is a folder");
    EXPECT_EQ(ErrorOf([&] { SceneLoader(scene, dir).GetTemplate("Gone"); }),
              (dir / "Gone.json").string() + ": /: no template \"Gone\"");
}

TEST_F(LoadBoundsTest, UnusableDataAssetsAreLoggedWithFileAndPathAndReadAsNone) {
    // Names given to LoadJson are looked up in the Resources folder below this root, with ".json"
    // added.
    Resources::SetAssetsRoot(dir);
    Write("Resources/Big.json", R"({"speeds": [1, 2, 1e400]})");
    // 300 nested arrays are more than the 256 levels allowed.
    Write("Resources/Deep.json", std::string(300, '[') + std::string(300, ']'));
    ScopedLogCapture log;
    EXPECT_EQ(Resources::LoadJson("Big"), nullptr);
    EXPECT_EQ(Resources::LoadJson("Deep"), nullptr);
    EXPECT_EQ(Resources::LoadJson("Missing"), nullptr);
    // Three loads return null but only two write a line, in the order of the calls: Big, then
    // Deep.
    ASSERT_EQ(log->Lines().size(), 2u) << "a missing asset is the caller's to report";
    const std::string big = (dir / "Resources" / "Big.json").string();
    EXPECT_EQ(
        log->Lines()[0].message.rfind(big + ": /speeds/2: not valid JSON: number overflow", 0), 0u)
        << log->Lines()[0].message;
    EXPECT_NE(log->Lines()[1].message.find("Deep.json: /0/0/"), std::string::npos);
    EXPECT_EQ(log->Lines()[1].level, LogLevel::Error);
}

}  // namespace
