@echo off
rem Hook run by zelk for the option E: %1 is the batch file just written,
rem in double quotes. Open it in your editor and wait until the editor is
rem closed, so that the script runs with your changes.
if "%~1"=="" (
  echo usage: zelkEdit.bat "batch file"
  exit /b 1
)
start "" /wait notepad.exe "%~1"
