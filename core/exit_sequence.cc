/*
 * Winds up a run on screen and on disk: it restores the desktop, removes the filter's swap file,
 * closes the header file, and only then compares a fresh settings snapshot with the one taken at
 * the start. A difference leads to the offer to save, where agreement hands over to the INI
 * writer.
 */
#include "core/exit_sequence.h"

#include "core/context.h"
#include "core/ini_file.h"
#include "core/log.h"
#include "msgbase/header_file.h"

namespace tessel {
namespace {

constexpr int kFailureWaitSteps = 10;
constexpr int kFarewellMs = 500;

// Offers to save the settings changed since the main loop started.
void OfferToSave(Context& ctx) {
  ctx.screen.ShowMessage("Save new settings to " + ctx.settings.ini_path + " [Y,n]?");
  const KeySet keys{key::kEnter, key::kEsc, 'N', 'Y'};
  const KeyRead answer = ctx.keyboard.ReadKeyFromSet(keys);
  // Enter counts as yes, as the capital Y in the prompt suggests; Esc and N leave the file alone.
  if (answer.code == key::kEnter || answer.code == 'Y')
    WriteIniFile(ctx);
}

}  // namespace

// A setting left out here would keep its default in both snapshots, so changing it would never
// bring up the offer.
SettingsSnapshot SettingsSnapshot::Of(const Settings& s) {
  SettingsSnapshot snapshot;
  snapshot.fastkeyboard = s.fastkeyboard;
  snapshot.hexnumbers = s.hexnumbers;
  snapshot.accessmode = s.accessmode;
  snapshot.headerview = s.headerview;
  snapshot.print2file = s.print2file;
  snapshot.sprintformat = s.sprintformat;
  snapshot.synchronized = s.synchronized;
  snapshot.shortcuts = s.shortcuts;
  snapshot.wisdom = s.wisdom;
  return snapshot;
}

void ExitSequence(Context& ctx, const SettingsSnapshot& at_start) {
  ctx.screen.RestoreScreen(ctx.desktop);
  if (!ctx.filter_file.empty()) {
    ctx.fs.ClearAttributes(ctx.filter_file);
    if (ctx.fs.Remove(ctx.filter_file).ok()) {
      // An empty name turns filter_active() off; after a failed removal the name stays and the
      // exit goes on.
      ctx.filter_file.clear();
    } else {
      ctx.screen.ShowMessage("Unable to delete file " + ctx.filter_file);
      if (SoundsAllowed(ctx))
        AlarmSound(ctx);
      ctx.keyboard.WaitForKey(kFailureWaitSteps);
    }
  }
  if (ctx.header_file && ctx.header_file->is_open() && !ctx.header_file->Close().ok()) {
    FatalError(ctx, UnableToCloseText(ctx.header_file->path()));
  }
  if (!(SettingsSnapshot::Of(ctx.settings) == at_start))
    OfferToSave(ctx);
  ctx.screen.ShowMessage("Bye, " + ctx.settings.first_name + ".");
  ctx.screen.Present();
  ctx.clock.SleepMs(kFarewellMs);
}

}  // namespace tessel
