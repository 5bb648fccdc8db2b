#includelist
none.qc
1.qc
#endlist
#includelist
--
#define X 1
