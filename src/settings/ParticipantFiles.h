#pragma once
// The participant list of the configuration window and its text files: the remembered file
// loaded at creation, import (按钮3) and save (按钮8). No widgets needed.
#include <string>

#include "engine/DrawSession.h"
#include "platform/Model.h"
#include "platform/Services.h"
#include "settings/Settings.h"

namespace lottery {

class ParticipantFiles {
  public:
    ParticipantFiles(Model& model, Services& services, Settings& settings, DrawSession& session);
    void Connect();

    // The file imported last (key "lujing") into the list; without a readable one the list
    // is empty.
    void LoadRemembered();
    void Import();
    void Save();

  private:
    // The count box and, for a long list, the summary to check.
    void ShowCount();
    // After an import: what the list now holds, what the import changed (`changes`, GBK, a
    // line each) and where it is kept, when there is something to check.
    void TellImported(const std::string& changes, const std::string& kept);

    Model& model_;
    Services& services_;
    Settings& settings_;
    // Keeps the list's lines, split once per change of the box.
    DrawSession& session_;
};

}  // namespace lottery
