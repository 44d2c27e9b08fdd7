#include "core/globalproperties.h"
#include "core/workfiles.h"
#include "framework/Dialogs.h"
#include "framework/Text.h"
#include "windows/windowKorvaneUpdater.h"

namespace globalproperties {

namespace {

constexpr fw::Color kOn = 0x00FF80;
constexpr fw::Color kOff = 0xFF0000;

windowKorvaneUpdater* Main() {
  return windowKorvaneUpdater::Instance();
}

// GPS time: gpsd running, installed and stopped, or neither.
void ProbeGpsd() {
  const ScriptRun run = run_script(
      {"#!/bin/bash", "rm /tmp/x.txt",
       "if systemctl status gpsd|grep -q \"active (running)\";then echo \"ENABLED\">/tmp/x.txt;"
       "elif systemctl status gpsd|grep -q \"inactive (dead)\";then echo INSTALLED>/tmp/x.txt;"
       "else echo NOTINSTALLED>/tmp/x.txt;fi "});
  if (run.Status != 0) ShowErrorReport(run.ErrorCode);
  ReadResultFile("/tmp/x.txt", Reading::EveryLine, [](const std::string& line) {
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
  const ScriptRun run = run_script(
      {"#!/bin/bash",
       "[ -f /etc/switch.sh ] && echo \"ENABLED\" >/tmp/x.txt || echo \"DISABLED\" >/tmp/x.txt "});
  if (run.Status != 0) ShowErrorReport(run.ErrorCode, kCheckStatusErrorPrefix);
  ReadResultFile("/tmp/x.txt", Reading::EveryLine, [](const std::string& line) {
    Main()->mausberryenabled()->SetFillColor(fw::TextEquals(line, "ENABLED") ? kOn : kOff);
  });
}

// The hotspot: hostapd running, and both hostapd and dnsmasq running. Gives
// the runner, on which the refresh removes the result files.
std::unique_ptr<fw::Shell> ProbeDirect(bool& hotspot, bool& direct) {
  ScriptRun run = run_script(
      {"#!/bin/bash", "rm /tmp/x.txt",
       "if systemctl status hostapd|grep -q \"active (running)\"; then echo \"ENABLED\">/tmp/x.txt;"
       "else echo \"DISABLED\" >/tmp/x.txt;fi ",
       "if systemctl status dnsmasq|grep -q \"active (running)\"; then echo "
       "\"ENABLED\">/tmp/x1.txt;"
       "else echo \"DISABLED\" >/tmp/x1.txt;fi "});
  if (run.Status != 0) ShowErrorReport(run.ErrorCode);
  hotspot = false;
  direct = false;
  ReadResultFile("/tmp/x.txt", Reading::EveryLine,
                 [&](const std::string& line) { hotspot = fw::TextEquals(line, "ENABLED"); });
  if (hotspot) {
    ReadResultFile("/tmp/x1.txt", Reading::EveryLine,
                   [&](const std::string& line) { direct = fw::TextEquals(line, "ENABLED"); });
  }
  return std::move(run.Runner);
}

void ShowNetworking(bool internet, bool direct) {
  if (internet && direct) fw::MsgBox("I'm confused. Dont know current status! Tell Tavrin!");

  Main()->networkingenabled()->SetFillColor(kOff);
  Main()->btndisablenetwork()->SetEnabled(false);
  Main()->btnenablenetwork()->SetEnabled(true);
  Main()->directenabled()->SetFillColor(kOff);
  Main()->btnenabledirect()->SetEnabled(true);
  Main()->btndisabledirect()->SetEnabled(false);

  if (internet) {
    Main()->networkingenabled()->SetFillColor(kOn);
    Main()->btndisablenetwork()->SetEnabled(true);
    Main()->btnenablenetwork()->SetEnabled(false);
    Main()->directenabled()->SetFillColor(kOff);
    Main()->btnenabledirect()->SetEnabled(false);
    Main()->btndisabledirect()->SetEnabled(false);
  } else if (direct) {
    Main()->directenabled()->SetFillColor(kOn);
    Main()->btnenabledirect()->SetEnabled(false);
    Main()->btndisabledirect()->SetEnabled(true);
    Main()->networkingenabled()->SetFillColor(kOff);
    Main()->btndisablenetwork()->SetEnabled(false);
    Main()->btnenablenetwork()->SetEnabled(false);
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
  const std::unique_ptr<fw::Shell> runner = ProbeDirect(hotspot, direct);

  runner->Execute("rm /tmp/x.txt");
  runner->Execute("rm /tmp/x1.txt");

  ShowNetworking(internet, direct);
}

}  // namespace globalproperties
