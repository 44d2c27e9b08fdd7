#include "core/globalproperties.h"
#include "core/work_files.h"
#include "framework/dialogs.h"
#include "framework/text.h"
#include "windows/windowKorvaneUpdater.h"

namespace globalproperties {

namespace {

constexpr fw::Color kOn = 0x00FF80;
constexpr fw::Color kOff = 0xFF0000;

using workfiles::kResultFile;
using workfiles::kSecondResultFile;

fw::WindowRef<windowKorvaneUpdater> Main() {
  return windowKorvaneUpdater::Instance();
}

// GPS time: gpsd running, installed and stopped, or neither.
void ProbeGpsd() {
  const ScriptRun run = run_probe(
      {"#!/bin/bash", "rm " + kResultFile,
       "if systemctl status gpsd|grep -q \"active (running)\";then echo \"ENABLED\">" +
           kResultFile +
           ";elif systemctl status gpsd|grep -q \"inactive (dead)\";then echo INSTALLED>" +
           kResultFile + ";else echo NOTINSTALLED>" + kResultFile + ";fi "});
  if (run.Status != 0) ShowErrorReport(run.ErrorCode);
  if (run.TimedOut) return;
  ReadResultFile(kResultFile, Reading::EveryLine, [](const std::string& line) {
    if (fw::TextEquals(line, "ENABLED")) {
      gpsinstalled = true;
      Main()->btnenablegpstime()->SetEnabled(false);
      Main()->btndisablegpstime()->SetEnabled(true);
      Main()->gpsenabled()->SetFillColor(kOn);
    } else if (fw::TextEquals(line, "INSTALLED")) {
      gpsinstalled = true;
      Main()->btnenablegpstime()->SetEnabled(true);
      Main()->btndisablegpstime()->SetEnabled(false);
      Main()->gpsenabled()->SetFillColor(kOff);
    } else {
      gpsinstalled = false;
      Main()->btnenablegpstime()->SetEnabled(true);
      Main()->btndisablegpstime()->SetEnabled(false);
      Main()->gpsenabled()->SetFillColor(kOff);
    }
  });
}

// The Mausberry power-switch script.
void ProbePowerSwitch() {
  const ScriptRun run =
      run_probe({"#!/bin/bash", "[ -f /etc/switch.sh ] && echo \"ENABLED\" >" + kResultFile +
                                    " || echo \"DISABLED\" >" + kResultFile + " "});
  if (run.Status != 0) ShowErrorReport(run.ErrorCode, kCheckStatusErrorPrefix);
  if (run.TimedOut) return;
  ReadResultFile(kResultFile, Reading::EveryLine, [](const std::string& line) {
    Main()->mausberryenabled()->SetFillColor(fw::TextEquals(line, "ENABLED") ? kOn : kOff);
  });
}

// The hotspot: hostapd running, and both hostapd and dnsmasq running. Gives
// the run, on whose runner the refresh removes the result files. A run that
// timed out leaves both flags false.
ScriptRun ProbeDirect(bool& hotspot, bool& direct) {
  ScriptRun run = run_probe(
      {"#!/bin/bash", "rm " + kResultFile,
       "if systemctl status hostapd|grep -q \"active (running)\"; then echo \"ENABLED\">" +
           kResultFile + ";else echo \"DISABLED\" >" + kResultFile + ";fi ",
       "if systemctl status dnsmasq|grep -q \"active (running)\"; then echo \"ENABLED\">" +
           kSecondResultFile + ";else echo \"DISABLED\" >" + kSecondResultFile + ";fi "});
  if (run.Status != 0) ShowErrorReport(run.ErrorCode);
  hotspot = false;
  direct = false;
  if (run.TimedOut) return run;
  ReadResultFile(kResultFile, Reading::EveryLine,
                 [&](const std::string& line) { hotspot = fw::TextEquals(line, "ENABLED"); });
  if (hotspot) {
    ReadResultFile(kSecondResultFile, Reading::EveryLine,
                   [&](const std::string& line) { direct = fw::TextEquals(line, "ENABLED"); });
  }
  return run;
}

// The normal networking lamp and its two buttons, in this order.
void ShowNormalNetworking(fw::Color lamp, bool disable, bool enable) {
  Main()->networkingenabled()->SetFillColor(lamp);
  Main()->btndisablenetwork()->SetEnabled(disable);
  Main()->btnenablenetwork()->SetEnabled(enable);
}

// The direct connection's lamp and its two buttons, in this order.
void ShowDirectConnection(fw::Color lamp, bool enable, bool disable) {
  Main()->directenabled()->SetFillColor(lamp);
  Main()->btnenabledirect()->SetEnabled(enable);
  Main()->btndisabledirect()->SetEnabled(disable);
}

void ShowNetworking(bool internet, bool direct) {
  if (internet && direct) fw::MsgBox("I'm confused. Dont know current status! Tell Tavrin!");

  // First the state of neither being on, in which either can be enabled;
  // then networking, which wins over direct, or direct.
  ShowNormalNetworking(kOff, false, true);
  ShowDirectConnection(kOff, true, false);
  if (internet) {
    ShowNormalNetworking(kOn, true, false);
    ShowDirectConnection(kOff, false, false);
  } else if (direct) {
    ShowDirectConnection(kOn, false, true);
    ShowNormalNetworking(kOff, false, false);
  }
}

}  // namespace

void check_status() {
  // Without the private /tmp no probe can run; the user was told once, at
  // start, and the lamps keep their state.
  if (!workfiles::HavePrivateTmp()) return;

  bool internet = false;
  bool hotspot = false;
  bool direct = false;

  ProbeGpsd();
  ProbePowerSwitch();
  internet = check_internet_connectivity();
  const ScriptRun directRun = ProbeDirect(hotspot, direct);

  directRun.Runner->Execute("rm " + kResultFile);
  directRun.Runner->Execute("rm " + kSecondResultFile);

  // Without the direct-connection probe's answer the networking lamps and
  // buttons would show a guess: they keep their state, as the other probes'
  // lamps do when their probe timed out.
  if (directRun.TimedOut) return;
  ShowNetworking(internet, direct);
}

}  // namespace globalproperties
