// The config tests' scratch content tree and player's folder, with the diagnostic log closed
// around each test so that a logged failure lands in this test's own folder.
#pragma once
#include "config/fixture.h"
#include "core/log.h"

class ScratchHome : public ScratchFolders {
protected:
    void SetUp() override {
        ScratchFolders::SetUp();
        logClose();
    }
    void TearDown() override {
        logClose();
        ScratchFolders::TearDown();
    }
    fs::path profiles() const { return home / "data" / "profiles"; }
};
