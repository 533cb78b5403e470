// A header of the layer test's small project.
#pragma once
