// The application object on the windowless host, signed in to the
// demonstration school with a data folder of its own, a few frames drawn:
// the base of the tests that drive the program there.
#pragma once
#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tests/support/support.h"

namespace qv::test {

class DemoSchoolApp : public ::testing::Test {
protected:
    explicit DemoSchoolApp(const char* folderName) : data(folderName) {}
    void SetUp() override
    {
        qv::platform::SetDataFolderOverride(data.Path());
        app.Init(&host);
        app.userName = "demo";
        app.FinishSignIn();
        for (int i = 0; i < 3; i++)
            app.Frame();
    }
    void TearDown() override
    {
        app.Shutdown();
        qv::platform::SetDataFolderOverride({});
    }

    TempFolder data;
    qv::HeadlessHost host{1600, 900};
    qv::App app;
};

} // namespace qv::test
