#pragma once

// Builds CSV log lines for the viewer's tests.

#include <gtest/gtest.h>

#include <string>

#include "common/ecc_log_format.h"
#include "ecc_summary/ecc_row.h"

namespace krlog::ecc_summary::fixture {

// The fields of one logged error, as texts; every one has a plain default.
struct RowSpec {
  std::string date = "240115103000";
  std::string logNo = "00012";
  std::string cpuid = "CHIP1";
  std::string unit = "MCU3";
  std::string blk = "CH1";
  std::string pos = "02";
  std::string adr = "0012AB";
  std::string synd = "00F1";
  std::string etc = "00000001";
  std::string data0 = "0123456789ABCDEF";
  std::string data1 = "FEDCBA9876543210";
  std::string ecc = "1A2B";
  std::string ovf = "0";
  std::string mask = "3";
};

// A line of the viewer's 14-column layout, without its newline.
inline std::string viewerLine(const RowSpec& r) {
  return r.date + ',' + r.logNo + ',' + r.cpuid + ',' + r.unit + ',' + r.blk + ',' + r.pos + ',' + r.adr + ',' +
         r.synd + ',' + r.etc + ',' + r.data0 + ',' + r.data1 + ',' + r.ecc + ',' + r.ovf + ',' + r.mask;
}

// A line of the recorder's 15-column layout for the card name, without its newline.
inline std::string recorderLine(const RowSpec& r, const std::string& cardName) {
  return r.date + ',' + cardName + ',' + r.logNo + ',' + r.cpuid + ',' + r.unit + ',' + r.blk + ',' + r.pos + ',' +
         r.adr + ',' + r.synd + ',' + r.etc + ',' + r.data0 + ',' + r.data1 + ',' + r.ecc + ',' + r.ovf + ',' +
         r.mask;
}

// The row of a line of the viewer's layout; the line must outlive it.
inline EccRowView parsedRow(const std::string& line) {
  EccRowView row;
  EXPECT_TRUE(parseViewerLine(line, row)) << line;
  return row;
}

inline const std::string kRecorderHeader(kEccLogHeader.substr(0, kEccLogHeader.size() - 1));

}  // namespace krlog::ecc_summary::fixture
