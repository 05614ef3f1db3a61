// The programs' own small window framework over Win32 (cross build only): App,
// Dialog with message maps, File/FileFinder, device contexts and fonts, message
// boxes, profile strings and the shell dialogs. One include for a program:
//
//   class CPirvelDlg : public fw::Dialog {
//   public:
//       CPirvelDlg() : fw::Dialog(IDD_PIRVEL_DIALOG) {}
//   protected:
//       bool OnInitDialog() override;   // call fw::Dialog::OnInitDialog() first
//       const fw::MessageMap* GetMessageMap() const override {
//           static const fw::MessageMapEntry entries[] = {
//               fw::OnMessage<&CPirvelDlg::OnPaint>(WM_PAINT),                      // void OnPaint()
//               fw::OnMessage<&CPirvelDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),      // HICON OnQueryDragIcon()
//               fw::OnClicked<&CPirvelDlg::OnOpenSingleImage>(IDC_OPEN_IMAGE),      // void OnOpenSingleImage()
//               fw::OnMessage<&CPirvelDlg::OnRecognitionTask>(qenta::WM_RECOGNIZE_TASK), // LRESULT (WPARAM, LPARAM)
//           };
//           static const fw::MessageMap map(entries);
//           return &map;
//       }
//   };
//   class CPirvelApp : public fw::App { bool InitInstance() override; };
//   CPirvelApp theApp; // the framework's WinMain runs theApp.InitInstance()
#pragma once

#include "framework/App.h"
#include "framework/Dialog.h"
#include "framework/File.h"
#include "framework/Gdi.h"
#include "framework/Shell.h"
