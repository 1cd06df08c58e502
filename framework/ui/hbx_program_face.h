#pragma once

// The face every window of the suite draws its texts in: Liberation Sans, which has the metrics
// of Arial, the face the windows' pixel widths were laid out for, at 9 points. The windowed
// start (HBX_InstallWindowedToolkit) takes this step; a test that opens windows without that start
// takes it too, so its pictures show what a person sees.
void HBX_UseProgramFace();
