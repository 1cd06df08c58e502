#pragma once
// Bottom layer of the fixture.
