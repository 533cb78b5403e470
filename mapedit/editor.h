// The level editor as its main runs it.
#pragma once

int mapeditProgram();
