// Saving the main window's placement: when, and what is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/setup.hpp"
#include "fakes.hpp"

namespace vel::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::WindowEvent;

TEST(GeometrySaving, OnlyMovesResizesAndCloseRequestsAfterTheQuietPeriod) {
  struct Case {
    WindowEvent event;
    std::chrono::nanoseconds since;
    bool saves;
  };
  const Case cases[] = {
      {WindowEvent::Resized, 500ms, false},       {WindowEvent::Resized, 1s, true},
      {WindowEvent::Moved, 800ms, true},          {WindowEvent::Moved, 799999us, false},
      {WindowEvent::CloseRequested, 800ms, true}, {WindowEvent::Focused, 10s, false},
      {WindowEvent::Destroyed, 10s, false},       {WindowEvent::ScaleChanged, 10s, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(should_save_on_event(c.event, c.since), c.saves)
        << static_cast<int>(c.event) << " after " << c.since.count() << " ns";
}

class GeometryFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vel-geometry-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    path_ = (dir_ / "config/local.velmoor.desktop/window-geometry.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(GeometryFile, WritesLogicalPixelsAndCreatesTheFolder) {
  testing::FakeWindow main("main");
  main.scale = 1.5;
  main.position = platform::PhysicalPosition{150, 300};
  main.size = platform::PhysicalSize{900, 600};
  save_window_geometry(main, path_);
  EXPECT_EQ(contents(), R"({"x":100.0,"y":200.0,"width":600.0,"height":400.0})");
}

TEST_F(GeometryFile, LeavesTheFileAloneWhenThePlacementIsNotNormal) {
  testing::FakeWindow main("main");
  save_window_geometry(main, path_);
  const std::string before = contents();
  ASSERT_EQ(before, R"({"x":10.0,"y":20.0,"width":800.0,"height":600.0})");
  main.position = platform::PhysicalPosition{-5, 7};

  main.maximized = true;
  save_window_geometry(main, path_);
  EXPECT_EQ(contents(), before);
  main.maximized = false;
  main.fullscreen = true;
  save_window_geometry(main, path_);
  EXPECT_EQ(contents(), before);
  main.fullscreen = false;
  main.scale = std::nullopt;  // a failed query stops the save
  save_window_geometry(main, path_);
  EXPECT_EQ(contents(), before);
  main.scale = 1.0;
  main.size = std::nullopt;
  save_window_geometry(main, path_);
  EXPECT_EQ(contents(), before);

  // Back in its normal state, the next save rewrites the file.
  main.size = platform::PhysicalSize{1024, 700};
  main.maximized = std::nullopt;  // a failed maximized query counts as not maximized
  save_window_geometry(main, path_);
  EXPECT_EQ(contents(), R"({"x":-5.0,"y":7.0,"width":1024.0,"height":700.0})");
}

}  // namespace
}  // namespace vel::host
