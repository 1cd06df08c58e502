#pragma once
// The information panel windows behind the information-panel facade (TMPI_Factory): the
// program calls MPI_InstallPanels once at start-up.

void MPI_InstallPanels();
