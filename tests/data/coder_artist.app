CODER INFORMATION
Zed
Zoltan Ede
12 Main St., Apt "B"
  two leading blanks
GrÅ·e ∞±≤€
 
 
 
 
 
 
 
 
 
 
 
C, Pascal, asm
 
 
 
 
 
 
 
 
 
 
"quoted", then more
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
 
last coder line
ARTIST INFORMATION
Zed
Zoltan Ede
12 Main St., Apt "B"
  two leading blanks
GrÅ·e ∞±≤€
 










Deluxe Paint, 3D Studio













x






































last artist line
