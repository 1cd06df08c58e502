#pragma once
// The two screen layouts the dashboard pages are built in: the full-HD client's and the
// standard client's. A page shared by both clients takes its layout when it is made.

enum class TMesLayout { FullHD, Standard };
