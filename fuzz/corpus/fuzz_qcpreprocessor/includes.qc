#define ONE 1
#include "1.qc"
#include "2.qc"
float x = ONE + TWO;
$frame a b
$framevalue 5
$frame c

--
#define TWO 2
#include "3.qc"
float y = ONE;

--
#pragma once
#if 1
float z;

--
#include "1.qc"
#include "main.qc"
#includelist
2.qc
#endlist
#eof
ignored
